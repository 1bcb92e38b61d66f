#pragma once

// The billboard lists allocate and free tens of megabytes on every reload.
// Handing that memory back to the system each time makes the next reload
// fault every page in again, which measured twice the load time of keeping it
// (benchmarks/billboard_status_bench.cpp). Programs call this once at start.
void KeepFreedMemoryForReuse();
