#pragma once

#include <QString>
#include <vector>

#include "common/ChosenBoardLine.h"

// DB/SelectGGP.Dat: the billboards collected in the list multi-select chooser,
// handed to contract editing as contract lines (the TContractDetail columns
// the chooser fills). Written by the chooser's "选中(&S)", replacing an older
// file; read by contract editing's "批量增加".
//
// Format (docs/billboards-window.md): one UTF-8 JSON object
//   {"format": "Korvan.SelectGGP", "version": 1,
//    "rows": [{"GGPID": 12, "AreaClass": "西湖区", "GGPCode": "HZ0012",
//              "GGPName": "<address>", "GGPNameNew": "<billboard name>",
//              "GGPType": "灯箱", "GGPStyle": "写真灯片", "UseSonPos": 1,
//              "Unit": 1, "SouPrice": 5000, "PriceZK": 0.9, "Price": 4500}, ...]}
// Rows keep the order of the list. A reader ignores members it does not know
// and takes a missing member as its default below; a file of another format
// or of a later version is refused.

namespace ChosenBoardsFile {

constexpr const char* kFormat = "Korvan.SelectGGP";
constexpr int kVersion = 1;

// DB/SelectGGP.Dat of an application folder.
QString PathIn(const QString& appDir);

// Replaces the file as a whole (written beside it, then renamed). False with a
// reason in *error.
bool Save(const QString& path, const std::vector<ChosenBoardLine>& lines, QString* error = nullptr);

// False with a reason in *error for a missing, unreadable or foreign file;
// *lines is then empty.
bool Load(const QString& path, std::vector<ChosenBoardLine>* lines, QString* error = nullptr);

}  // namespace ChosenBoardsFile
