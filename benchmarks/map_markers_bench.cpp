// The map on the 20,000-board company (BenchCompany.h): from the command to
// the last marker painted in the real page (read, occupancy, one JSON array
// through the channel, the canvas drawing), and the read alone.
// Target: under 1 s. Runs offscreen unless QT_QPA_PLATFORM says otherwise.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <functional>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include "BenchCompany.h"
#include "map/MapStore.h"
#include "map/MapView.h"

namespace {

std::unique_ptr<Database> g_dm;
MapView* g_view = nullptr;

// Runs the event loop until signal fires; false after timeoutMs.
template <typename Signal>
bool WaitFor(MapView* view, Signal signal, int timeoutMs, const std::function<void()>& start = {}) {
  QEventLoop loop;
  bool fired = false;
  QObject::connect(view, signal, &loop, [&] {
    fired = true;
    loop.quit();
  });
  QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
  if (start) start();
  if (!fired) loop.exec();
  return fired;
}

void ReadMarkers(benchmark::State& state) {
  std::vector<MapMarker> markers;
  for (auto _ : state) MapStore(*g_dm).Markers({}, 0, &markers);
  state.counters["markers"] = static_cast<double>(markers.size());
}
BENCHMARK(ReadMarkers)->Unit(benchmark::kMillisecond)->Iterations(5);

void DrawMarkers(benchmark::State& state) {
  std::vector<MapMarker> markers;
  for (auto _ : state) {
    const bool drawn = WaitFor(g_view, &MapView::MarkersShown, 10000, [&] {
      MapStore(*g_dm).Markers({}, 0, &markers);
      g_view->SetMarkers(markers);
    });
    if (!drawn) state.SkipWithError("the page did not draw");
  }
  state.counters["markers"] = static_cast<double>(markers.size());
}
BENCHMARK(DrawMarkers)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  g_dm = OpenBenchCompany();
  if (!g_dm) return 1;
  MapStart start;  // no tiles: the figure is the markers'
  start.tileUrl.clear();
  start.lon = 120.2;
  start.lat = 30.28;
  start.zoom = 11;
  MapView view(start);
  view.resize(1280, 800);
  view.show();
  if (!WaitFor(&view, &MapView::Ready, 30000)) {
    std::fprintf(stderr, "the map page did not load\n");
    return 1;
  }
  g_view = &view;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  g_view = nullptr;
  g_dm.reset();
  return 0;
}
