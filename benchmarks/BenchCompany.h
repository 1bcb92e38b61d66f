#pragma once

// The large company the benchmarks measure on: 20,000 billboards and about
// 400,000 contract lines, generated once by the demonstration-data generator
// into the temporary folder and kept for later runs of any benchmark.
// KORVAN_BENCH_DIR names another folder (generated there when it is empty).
#include <QDir>
#include <QString>
#include <QVariant>
#include <cstdio>
#include <memory>

#include "datastore/AppSettings.h"
#include "datastore/Database.h"
#include "datastore/Installer.h"
#include "demodata/DemoData.h"

inline constexpr int kBenchBoards = 20000;

// The open company; null after a failure, which is reported on stderr.
inline std::unique_ptr<Database> OpenBenchCompany() {
  const QString dir =
      qEnvironmentVariableIsSet("KORVAN_BENCH_DIR")
          ? qEnvironmentVariable("KORVAN_BENCH_DIR")
          : QDir::temp().filePath(
                QStringLiteral("korvan-bench-%1-%2").arg(kBenchBoards).arg(DemoData::kDefaultSeed));
  if (!Installer::Install(dir).ok) {
    std::fprintf(stderr, "cannot install %s\n", qPrintable(dir));
    return nullptr;
  }
  auto dm = std::make_unique<Database>(dir, AppSettings::Load(dir));
  if (!dm->Open()) {
    std::fprintf(stderr, "cannot open %s\n", qPrintable(dir));
    return nullptr;
  }
  if (dm->ScalarText(QStringLiteral("select count(*) from TGGP")).toInt() == 0) {
    std::fprintf(stderr, "generating %d billboards in %s ...\n", kBenchBoards, qPrintable(dir));
    DemoData::Options o;
    o.boards = kBenchBoards;
    const auto r = DemoData::Generate(*dm, o);
    if (!r.ok) {
      std::fprintf(stderr, "%s\n", qPrintable(r.error));
      return nullptr;
    }
  }
  std::fprintf(stderr, "%s billboards, %s contracts, %s lines in %s\n",
               qPrintable(dm->ScalarText(QStringLiteral("select count(*) from TGGP"))),
               qPrintable(dm->ScalarText(QStringLiteral("select count(*) from TContract"))),
               qPrintable(dm->ScalarText(QStringLiteral("select count(*) from TContractDetail"))),
               qPrintable(dir));
  return dm;
}
