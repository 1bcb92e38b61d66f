#pragma once

#include <QString>

class QDate;
class QKeyEvent;
class QLineEdit;
class QTableWidget;
class QWidget;

// Routines shared by the windows. Business numbers are in common/text/BillNumbers.h,
// pinyin initials in common/text/Pinyin.h, shell hand-off in common/ui/Desktop.h.

// --- Amounts in Chinese capital numerals -------------------------------------

// General variant, used by receipts: the amount text (e.g. "1205.30") in words,
// complete with 元 whenever there are whole yuan: 壹仟贰佰零伍元叁角, 壹拾元伍角,
// 伍角, 壹拾万元; a negative amount starts with 欠. Zero, text that is not a
// number and amounts of 10^13 or more give the empty text.
QString AmountInCapitals(const QString& amountText);

// The whole amount line of a printed receipt. It already carries its 元, so the
// receipt prints it as it stands and appends nothing; zero reads 零元.
QString ReceiptAmountInWords(const QString& amountText);

// Fixed variant, used for the written total of production orders: always ends
// with 整, amounts below one yuan start with 元 (0.05 -> 元零伍分整, 0 -> 元整).
// Amounts outside 0 .. 999999999.99 give the empty text.
QString AmountInCapitalsFixed(double amount);

// --- Text of numbers, codes and file names ------------------------------------

// Cleans the text of a masked numeric edit for conversion: blanks removed,
// "." and ".0" -> "0.0", a trailing "." dropped, empty -> "0".
QString NormalizeNumText(const QString& text);

// Puts zeros in front up to width; a longer text is returned unchanged.
QString PadLeftZeros(const QString& digits, int width);

// True for an optional sign followed by ASCII digits only (a lone sign counts).
bool IsIntText(const QString& text);

// The extension of the file name part of path, without the dot ("" when the
// name has none). Both / and \ separate folders.
QString GetFileExt(const QString& path);

// --- Masked numeric edits -----------------------------------------------------

// Translates an edit mask of the form used throughout the program ("9999999.99",
// "99999999.99;1;_") into a Qt input mask: 9 optional digit, 0 required digit,
// # digit or sign, letters and case marks likewise, other characters literal;
// the third field is the blank character (default _). The second field (save
// literals) is accepted and ignored: the decimal point is always kept.
QString QtInputMask(const QString& editMask);

// Applies the edit mask to edit.
void SetEditMask(QLineEdit* edit, const QString& editMask);

// Shows value formatted "0.00" in the masked edit, cut to the mask's decimal
// places. A value the mask cannot hold (too many integer digits, a sign) leaves
// the edit blank rather than showing a different number.
void SetMaskedNumber(QLineEdit* edit, double value);

// The number in a masked edit: its text through NormalizeNumText, converted.
double MaskedNumber(const QLineEdit& edit);

// --- Keyboard -----------------------------------------------------------------

// Enter (either key) in control moves the focus to the next control in tab
// order, unless control is a multi-line editor and Ctrl is not held. A focused
// button keeps Enter (it presses the button). True when the focus was moved;
// the caller then swallows the key.
bool EnterAsTab(QWidget* control, const QKeyEvent& key);

// Makes Enter act as EnterAsTab for every control of window, for as long as the
// window lives.
void InstallEnterAsTab(QWidget* window);

// --- Small services -----------------------------------------------------------

// Waits ms milliseconds while the program keeps handling its events.
void WaitMs(int ms);

// 0 for a Monday up to 6 for a Sunday.
int WeekdayIndex(const QDate& date);

// "RRGGBB" (upper-case hex) of a colour value that keeps red in its lowest byte.
QString ColorToHex(int color);

// Asks for a folder through Prompt(); true with folder set when one was chosen.
bool SelectFolder(QWidget* owner, const QString& title, QString& folder);

// Empties the text of every cell below the first fixedRows rows.
void ClearGridCells(QTableWidget* grid, int fixedRows = 0);

// Copies the bytes of source over target (created or replaced). The target is
// only replaced once the copy is complete. False when either file fails.
bool CopyFileData(const QString& source, const QString& target);
