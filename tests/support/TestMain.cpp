#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// Skips every test: the server they were to run against is not there.
class NoServer : public ::testing::Environment {
 public:
  void SetUp() override { GTEST_SKIP() << "no PostgreSQL test server is running"; }
};

// --postgres=FILE: the tests run against the server whose address the test
// cluster wrote into FILE (tests/postgres-cluster.sh); TempAppFolder reads it
// from KORVAN_TEST_POSTGRES.
bool UsePostgresFrom(int argc, char** argv) {
  const QByteArray flag("--postgres=");
  for (int i = 1; i < argc; ++i) {
    const QByteArray arg(argv[i]);
    if (!arg.startsWith(flag)) continue;
    QFile file(QString::fromLocal8Bit(arg.mid(flag.size())));
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray url = file.readAll().trimmed();
    if (url.isEmpty()) return false;
    qputenv("KORVAN_TEST_POSTGRES", url);
  }
  return true;
}

}  // namespace

// Widgets are driven offscreen; the web engine cannot use its sandbox as root.
// Tests that run the project's scripts find them through KORVAN_SOURCE_DIR.
int main(int argc, char** argv) {
  const bool serverReady = UsePostgresFrom(argc, argv);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  if (qEnvironmentVariableIsEmpty("KORVAN_SOURCE_DIR"))
    qputenv("KORVAN_SOURCE_DIR", KORVAN_TEST_SOURCE_DIR);
  QTemporaryDir runtime;
  if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
  QStandardPaths::setTestModeEnabled(true);
  // The map's web view shares its drawing contexts with the windows.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("KorvanTests"));
  ::testing::InitGoogleTest(&argc, argv);
  if (!serverReady) ::testing::AddGlobalTestEnvironment(new NoServer);
  return RUN_ALL_TESTS();
}
