#pragma once

#include <QString>

// Handing files and addresses to the desktop.

// Opens a document with its default application, or starts a program (with
// optional arguments). The result is not checked.
void ShellOpenFile(const QString& path, const QString& parameters = {});

// Opens a web address or a local page in the default browser.
void OpenInBrowser(const QString& address);
