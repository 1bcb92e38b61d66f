#pragma once

// What a store's read of one record found.
enum class ReadResult { Found, NotFound, ReadError };
