#pragma once

#include <QString>

// Handing files and addresses to the desktop.

// Opens a document with its default application, or starts a program (with
// optional arguments). False when nothing was started: the file is missing,
// the program cannot run or the desktop has no application for it.
bool ShellOpenFile(const QString& path, const QString& parameters = {});

// Opens a web address or a local page in the default browser; false when the
// desktop could not hand it to one.
bool OpenInBrowser(const QString& address);
