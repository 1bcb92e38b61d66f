#include "common/ui/UiRoutines.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDate>
#include <QDialog>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTableWidget>
#include <QTextEdit>
#include <QTimer>
#include <QValidator>
#include <algorithm>
#include <cmath>

#include "common/ui/Prompter.h"

namespace {

// --- capital numerals ---

QChar CapitalDigit(int d) { return QStringLiteral("零壹贰叁肆伍陆柒捌玖").at(d); }

// Whole cents of |amount|, or -1 when the amount is not a number or has
// limitDigits or more integer digits.
long long WholeCents(double amount, int limitDigits) {
  if (!std::isfinite(amount)) return -1;
  const double limit = std::pow(10.0, limitDigits);
  if (std::fabs(amount) >= limit) return -1;
  const long long cents = std::llround(std::fabs(amount) * 100.0);
  return cents >= static_cast<long long>(limit) * 100 ? -1 : cents;
}

// The integer part in words (empty for 0). Every run of zeros followed by a
// digit reads as one 零; 万 and 亿 follow each group of four that holds a digit,
// so 100000000 is 壹亿 and 1050000 壹佰零伍万.
QString IntegerInCapitals(long long n) {
  if (n <= 0) return {};
  const QString digits = QString::number(n);
  const int len = static_cast<int>(digits.size());
  // Digit at a power of ten (0 = units).
  auto at = [&](int place) { return place < len ? digits[len - 1 - place].digitValue() : 0; };
  auto anyDigit = [&](int from, int to) {
    for (int p = from; p <= to; ++p)
      if (at(p) != 0) return true;
    return false;
  };
  static const char16_t* const kPlaces[] = {u"", u"拾", u"佰", u"仟"};
  QString out;
  bool zeroRun = false;
  for (int place = len - 1; place >= 0; --place) {
    const int d = at(place);
    if (d == 0) {
      zeroRun = true;
    } else {
      if (zeroRun) out += u'零';
      zeroRun = false;
      out += CapitalDigit(d);
      out += QString::fromUtf16(kPlaces[place % 4]);
    }
    if ((place == 4 || place == 12) && anyDigit(place, place + 3)) out += u'万';
    if (place == 8 && anyDigit(8, 15)) out += u'亿';
  }
  return out;
}

// --- masks ---

// Characters Qt reads as mask instructions; literal ones need a backslash.
bool IsQtMaskSpecial(QChar c) { return QStringLiteral("AaNnXx90DdHhBb#><![]{}\\;").contains(c); }

struct MaskShape {
  int intSlots = 0;
  int decimals = 0;
};

// Digit slots before and after the literal point of a Qt input mask.
MaskShape ShapeOf(const QString& qtMask) {
  MaskShape s;
  bool afterPoint = false;
  for (int i = 0; i < qtMask.size(); ++i) {
    const QChar c = qtMask[i];
    if (c == u'\\') {
      ++i;
    } else if (c == u';') {
      break;  // the blank character follows
    } else if (c == u'.') {
      afterPoint = true;
    } else if (c == u'9' || c == u'0' || c == u'#') {
      ++(afterPoint ? s.decimals : s.intSlots);
    }
  }
  return s;
}

// The shape of a number mask ("99999999.99", "#999.99;1; "): digit slots
// before and after an optional point, nothing else. Other masks (codes,
// letters, required digits) stay Qt input masks.
bool NumberMaskShape(const QString& editMask, MaskShape* shape, bool* sign) {
  const QString mask = editMask.section(u';', 0, 0);
  if (mask.isEmpty() || mask.contains(u'\\')) return false;
  *shape = {};
  *sign = false;
  bool afterPoint = false;
  for (int i = 0; i < mask.size(); ++i) {
    const QChar c = mask[i];
    if (c == u'.' && !afterPoint) {
      afterPoint = true;
    } else if (c == u'9' || (c == u'#' && i == 0 && !afterPoint)) {
      *sign = *sign || c == u'#';
      ++(afterPoint ? shape->decimals : shape->intSlots);
    } else {
      return false;
    }
  }
  return shape->intSlots > 0;
}

// A number box with the limits of its mask but none of its blanks: up to the
// mask's digits before and after the point, typed as in any edit. A digit
// typed past the integer places moves on behind the point, the way the mask
// did.
class NumberMaskValidator final : public QValidator {
 public:
  NumberMaskValidator(MaskShape shape, bool sign, QObject* parent)
      : QValidator(parent), shape_(shape), sign_(sign) {
    setObjectName(QStringLiteral("NumberMaskValidator"));
  }
  MaskShape Shape() const { return shape_; }

  State validate(QString& input, int& pos) const override {
    for (int i = static_cast<int>(input.size()) - 1; i >= 0; --i)
      if (input[i].isSpace()) {
        input.remove(i, 1);
        if (pos > i) --pos;
      }
    const int start = sign_ && input.startsWith(u'-') ? 1 : 0;
    if (shape_.decimals > 0 && !input.contains(u'.') && input.size() - start > shape_.intSlots) {
      input.insert(start + shape_.intSlots, u'.');
      if (pos > start + shape_.intSlots) ++pos;
    }
    const QString pattern =
        QStringLiteral("^%1\\d{0,%2}%3$")
            .arg(sign_ ? QStringLiteral("-?") : QString())
            .arg(shape_.intSlots)
            .arg(shape_.decimals > 0 ? QStringLiteral("(\\.\\d{0,%1})?").arg(shape_.decimals)
                                     : QString());
    return QRegularExpression(pattern).match(input).hasMatch() ? Acceptable : Invalid;
  }

 private:
  MaskShape shape_;
  bool sign_;
};

const NumberMaskValidator* NumberValidatorOf(const QLineEdit* edit) {
  return dynamic_cast<const NumberMaskValidator*>(edit->validator());
}

// --- focus ---

bool TakesTabFocus(QWidget* w, QWidget* window) {
  return w->window() == window && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus &&
         !w->focusProxy() && w->isVisibleTo(window) && w->isEnabled();
}

QWidget* NextInTabOrder(QWidget* control) {
  QWidget* window = control->window();
  for (QWidget* w = control->nextInFocusChain(); w && w != control; w = w->nextInFocusChain())
    if (TakesTabFocus(w, window)) return w;
  return nullptr;
}

// Entering a masked edit from the keyboard selects its text, so that typing
// replaces the number instead of filling the blanks around it.
class SelectAllOnFocus final : public QObject {
 public:
  explicit SelectAllOnFocus(QLineEdit* edit) : QObject(edit), edit_(edit) {
    setObjectName(QStringLiteral("SelectAllOnFocus"));
    edit->installEventFilter(this);
  }

  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::FocusIn &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::MouseFocusReason)
      // After QLineEdit has placed its cursor.
      QTimer::singleShot(0, edit_, [e = edit_] { e->selectAll(); });
    return false;
  }

 private:
  QLineEdit* edit_;
};

class EnterAsTabFilter final : public QObject {
 public:
  explicit EnterAsTabFilter(QWidget* window) : QObject(window), window_(window) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(watched);
    // Only the control that has the key first, not the parents it is handed on to.
    if (w != QApplication::focusWidget() || w->window() != window_) return false;
    return EnterAsTab(w, *static_cast<QKeyEvent*>(event));
  }

 private:
  QWidget* window_;
};

}  // namespace

QString AmountInCapitals(const QString& amountText) {
  bool ok = false;
  const double amount = amountText.trimmed().toDouble(&ok);
  if (!ok) return {};
  const long long cents = WholeCents(amount, 13);
  if (cents <= 0) return {};
  const long long yuan = cents / 100;
  const int jiao = static_cast<int>(cents / 10 % 10);
  const int fen = static_cast<int>(cents % 10);
  QString out = IntegerInCapitals(yuan);
  if (yuan > 0) out += u'元';
  if (jiao) {
    out += CapitalDigit(jiao);
    out += u'角';
  }
  if (fen) {
    if (yuan > 0 && !jiao) out += u'零';
    out += CapitalDigit(fen);
    out += u'分';
  }
  if (amount < 0) out.prepend(u'欠');
  return out;
}

QString ReceiptAmountInWords(const QString& amountText) {
  const QString words = AmountInCapitals(amountText);
  return words.isEmpty() ? QStringLiteral("零元") : words;
}

QString AmountInCapitalsFixed(double amount) {
  if (amount < 0) return {};
  const long long cents = WholeCents(amount, 9);
  if (cents < 0) return {};
  const int jiao = static_cast<int>(cents / 10 % 10);
  const int fen = static_cast<int>(cents % 10);
  // This variant always writes 元 and puts 零 between 元 and the first
  // non-zero tenth or hundredth: 12.5 -> 壹拾贰元零伍角整, 0.05 -> 元零伍分整.
  QString out = IntegerInCapitals(cents / 100) + u'元';
  if (jiao || fen) out += u'零';
  if (jiao) {
    out += CapitalDigit(jiao);
    out += u'角';
  }
  if (fen) {
    out += CapitalDigit(fen);
    out += u'分';
  }
  return out + u'整';
}

QString NormalizeNumText(const QString& text) {
  QString s = text;
  s.remove(u' ');
  if (s == QLatin1String(".") || s == QLatin1String(".0")) return QStringLiteral("0.0");
  if (s.endsWith(u'.')) s.chop(1);
  return s.isEmpty() ? QStringLiteral("0") : s;
}

QString PadLeftZeros(const QString& digits, int width) {
  if (width <= digits.size()) return digits;
  return QString(width - digits.size(), u'0') + digits;
}

bool IsIntText(const QString& text) {
  if (text.isEmpty()) return false;
  const qsizetype start = (text[0] == u'+' || text[0] == u'-') ? 1 : 0;
  for (qsizetype i = start; i < text.size(); ++i)
    if (text[i] < u'0' || text[i] > u'9') return false;
  return true;
}

QString GetFileExt(const QString& path) {
  const QString name = path.mid(std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\')) + 1);
  const qsizetype dot = name.lastIndexOf(u'.');
  return dot < 0 ? QString() : name.mid(dot + 1);
}

QString QtInputMask(const QString& editMask) {
  // Fields are separated by ';' unless it is escaped.
  QStringList fields{QString()};
  for (int i = 0; i < editMask.size(); ++i) {
    if (editMask[i] == u'\\' && i + 1 < editMask.size()) {
      fields.last() += editMask.mid(i, 2);
      ++i;
    } else if (editMask[i] == u';') {
      fields << QString();
    } else {
      fields.last() += editMask[i];
    }
  }
  const QString& mask = fields[0];
  const QChar blank = fields.size() > 2 && !fields[2].isEmpty() ? fields[2][0] : QChar(u'_');

  auto literal = [](QChar c) { return IsQtMaskSpecial(c) ? QString(u'\\') + c : QString(c); };
  // Mask characters with a one-to-one Qt counterpart (9 optional digit, 0
  // required digit, L/l letter, A/a letter or digit, C/c any character).
  static const QString kEditChars = QStringLiteral("90#LlAaCc><");
  static const QString kQtChars = QStringLiteral("09#AaNnXx><");
  QString out;
  for (int i = 0; i < mask.size(); ++i) {
    const QChar c = mask[i];
    if (c == u'\\') {
      if (i + 1 < mask.size()) out += literal(mask[++i]);
    } else if (c == u'<' && i + 1 < mask.size() && mask[i + 1] == u'>') {
      out += u'!';  // "<>": case as typed
      ++i;
    } else if (const qsizetype at = kEditChars.indexOf(c); at >= 0) {
      out += kQtChars[at];
    } else if (c == u'_') {
      out += u' ';
    } else if (c != u'!') {  // ! only trims leading blanks of the stored text
      out += literal(c);
    }
  }
  return out + u';' + blank;
}

void SetEditMask(QLineEdit* edit, const QString& editMask) {
  MaskShape shape;
  bool sign = false;
  if (NumberMaskShape(editMask, &shape, &sign)) {
    edit->setInputMask(QString());
    edit->setValidator(new NumberMaskValidator(shape, sign, edit));
    edit->setMaxLength(shape.intSlots + (shape.decimals ? shape.decimals + 1 : 0) + (sign ? 1 : 0));
  } else {
    edit->setValidator(nullptr);
    edit->setInputMask(QtInputMask(editMask));
  }
  if (!edit->findChild<QObject*>(QStringLiteral("SelectAllOnFocus"), Qt::FindDirectChildrenOnly))
    new SelectAllOnFocus(edit);
}

void SetMaskedNumber(QLineEdit* edit, double value) {
  const QString formatted = QString::number(value, 'f', 2);
  const NumberMaskValidator* number = NumberValidatorOf(edit);
  if (!number && edit->inputMask().isEmpty()) {
    edit->setText(formatted);
    return;
  }
  const MaskShape shape = number ? number->Shape() : ShapeOf(edit->inputMask());
  QString text = formatted.section(u'.', 0, 0);
  if (shape.decimals > 0) text += u'.' + formatted.section(u'.', 1).left(shape.decimals);
  // What the mask cannot hold leaves the field empty rather than showing another number.
  int pos = 0;
  if (number && number->validate(text, pos) != QValidator::Acceptable) {
    edit->clear();
    return;
  }
  edit->setText(text);
  if (NormalizeNumText(edit->text()) != NormalizeNumText(text)) edit->clear();
}

double MaskedNumber(const QLineEdit& edit) { return NormalizeNumText(edit.text()).toDouble(); }

bool EnterAsTab(QWidget* control, const QKeyEvent& key) {
  if (!control || (key.key() != Qt::Key_Return && key.key() != Qt::Key_Enter)) return false;
  const bool multiLine =
      qobject_cast<QTextEdit*>(control) || qobject_cast<QPlainTextEdit*>(control);
  if (multiLine && !(key.modifiers() & Qt::ControlModifier)) return false;
  if (qobject_cast<QAbstractButton*>(control)) return false;
  QWidget* next = NextInTabOrder(control);
  if (!next) return false;
  next->setFocus(Qt::TabFocusReason);
  return true;
}

void InstallEnterAsTab(QWidget* window) {
  // On the application, so that the control sees nothing of the key: an edit
  // would otherwise take it as "accept" and a dialog press its default button.
  qApp->installEventFilter(new EnterAsTabFilter(window));
}

void WaitMs(int ms) {
  QEventLoop loop;
  QTimer::singleShot(std::max(ms, 0), &loop, &QEventLoop::quit);
  loop.exec();
}

int WeekdayIndex(const QDate& date) { return date.dayOfWeek() - 1; }

QString ColorToHex(int color) {
  const auto c = static_cast<quint32>(color);
  return QStringLiteral("%1%2%3")
      .arg(c & 0xFF, 2, 16, QLatin1Char('0'))
      .arg((c >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
      .arg((c >> 16) & 0xFF, 2, 16, QLatin1Char('0'))
      .toUpper();
}

bool SelectFolder(QWidget* owner, const QString& title, QString& folder) {
  const QString chosen = Prompt().Folder(owner, title);
  if (chosen.isEmpty()) return false;
  folder = chosen;
  return true;
}

void ClearGridCells(QTableWidget* grid, int fixedRows) {
  for (int r = fixedRows; r < grid->rowCount(); ++r)
    for (int c = 0; c < grid->columnCount(); ++c)
      if (QTableWidgetItem* item = grid->item(r, c)) item->setText(QString());
}

bool CopyFileData(const QString& source, const QString& target) {
  QFile in(source);
  if (!in.open(QIODevice::ReadOnly)) return false;
  // Copying a file onto itself would only risk it.
  if (QFileInfo(source).canonicalFilePath() == QFileInfo(target).canonicalFilePath()) return true;
  QSaveFile out(target);
  if (!out.open(QIODevice::WriteOnly)) return false;
  char buffer[64 * 1024];
  for (qint64 n; (n = in.read(buffer, sizeof buffer)) > 0;)
    if (out.write(buffer, n) != n) return false;
  if (in.error() != QFileDevice::NoError) return false;
  return out.commit();
}
