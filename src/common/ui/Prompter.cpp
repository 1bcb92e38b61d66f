/*
 * Turns the program's dialog requests into Qt dialogs and keeps the pointer that decides who
 * answers them. Callers reach the current prompter through Prompt, which starts out as the Qt one
 * and can be swapped by SetPrompter. Results that can be cancelled are translated from Qt's own
 * signs, such as a flag, an invalid colour or an empty path, into the forms the interface
 * promises.
 */
#include "common/ui/Prompter.h"

#include "common/ui/DateDialog.h"
#include "common/ui/NumberDialog.h"
#include "common/ui/PasswordDialog.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

namespace {

// "描述(*.a;*.b)|*.a;*.b|..." -> Qt's "描述 (*.a *.b);;..."
QString QtFilter(const QString& filter) {
  // Parts are read in pairs, label then patterns: "文本(*.txt;*.log)|*.txt;*.log" becomes "文本 (*.txt
  // *.log)". A last part without a partner is dropped.
  const QStringList parts = filter.split(u'|');
  QStringList out;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QString patterns = parts[i + 1];
    patterns.replace(u';', u' ');
    QString label = parts[i];
    const int paren = label.indexOf(u'(');
    // The label's own pattern list is cut off, since the patterns are appended again below. A
    // label that starts with the parenthesis is kept whole, as cutting it would leave no name.
    if (paren > 0) label = label.left(paren).trimmed();
    // Both values go into one arg call, so a "%2" inside a label is not taken for a placeholder.
    out << QStringLiteral("%1 (%2)").arg(label, patterns);
  }
  // A filter without any bar has no pair and is passed on as it stands; an empty one stays empty.
  if (out.isEmpty() && !filter.isEmpty()) out << filter;
  return out.join(QStringLiteral(";;"));
}

QString TitleOr(const QString& title, const char* fallback) {
  return title.isEmpty() ? QString::fromUtf8(fallback) : title;
}

class QtPrompter final : public Prompter {
 public:
  void Message(QWidget* parent, const QString& text, Icon icon, const QString& title) override {
    switch (icon) {
      case Icon::Information:
        QMessageBox::information(parent, TitleOr(title, "提示"), text);
        break;
      case Icon::Warning:
        QMessageBox::warning(parent, TitleOr(title, "警告"), text);
        break;
      case Icon::Critical:
        QMessageBox::critical(parent, TitleOr(title, "错误"), text);
        break;
    }
  }
  // No is the default button, so a stray Enter declines; any result other than Yes counts as
  // refusal.
  bool Confirm(QWidget* parent, const QString& text, const QString& title) override {
    return QMessageBox::warning(parent, TitleOr(title, "确认"), text,
                                QMessageBox::Yes | QMessageBox::No,
                                QMessageBox::No) == QMessageBox::Yes;
  }
  Answer Ask(QWidget* parent, const QString& text, const QString& title) override {
    const auto b = QMessageBox::question(parent, TitleOr(title, "确认"), text,
                                         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                         QMessageBox::Cancel);
    if (b == QMessageBox::Yes) return Answer::Yes;
    if (b == QMessageBox::No) return Answer::No;
    // Whatever is neither Yes nor No ends as Cancel, which is also the default button.
    return Answer::Cancel;
  }
  std::optional<QString> InputText(QWidget* parent, const QString& title, const QString& prompt,
                                   const QString& initial) override {
    bool ok = false;
    const QString v = QInputDialog::getText(parent, title, prompt, QLineEdit::Normal, initial, &ok);
    // The flag, not the text, tells a cancel from an empty input that was confirmed.
    if (!ok) return std::nullopt;
    return v;
  }
  QString Password(QWidget* parent, const QString& title, const QString& prompt) override {
    return PasswordDialog::Ask(parent, title, prompt);
  }
  QString OpenFile(QWidget* parent, const QString& title, const QString& dir,
                   const QString& filter) override {
    return QFileDialog::getOpenFileName(parent, title, dir, QtFilter(filter));
  }
  QStringList OpenFiles(QWidget* parent, const QString& title, const QString& dir,
                        const QString& filter) override {
    return QFileDialog::getOpenFileNames(parent, title, dir, QtFilter(filter));
  }
  QString SaveFile(QWidget* parent, const QString& title, const QString& proposedPath,
                   const QString& filter, const QString& defaultSuffix) override {
    // A dialog object is used instead of the static call because the default suffix can only be
    // set on an instance. With the suffix "csv", a typed "report" comes back as "report.csv".
    QFileDialog d(parent, title, proposedPath, QtFilter(filter));
    d.setAcceptMode(QFileDialog::AcceptSave);
    d.setDefaultSuffix(defaultSuffix);
    d.selectFile(proposedPath);
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return {};
    return d.selectedFiles().first();
  }
  QString Folder(QWidget* parent, const QString& title) override {
    return QFileDialog::getExistingDirectory(parent, title);
  }
  std::optional<QColor> Color(QWidget* parent, const QColor& initial) override {
    const QColor c = QColorDialog::getColor(initial, parent);
    if (!c.isValid()) return std::nullopt;
    return c;
  }
  std::optional<double> Number(QWidget* parent, const QString& prompt, const QString& editMask,
                               double initial) override {
    // InputNumber overwrites its argument even when cancelled, so it works on a local copy that is
    // discarded in that case.
    double value = initial;
    if (!InputNumber(prompt, editMask, value, parent)) return std::nullopt;
    return value;
  }
  std::optional<QDate> Date(QWidget* parent, const QDate& initial) override {
    QDate date = initial;
    if (!SelectDate(parent, date)) return std::nullopt;
    return date;
  }
};

QtPrompter g_qt;
// Not null at any time: it starts at g_qt, and SetPrompter replaces a null argument with g_qt, so
// Prompt can dereference it unchecked.
Prompter* g_current = &g_qt;

}  // namespace

Prompter& Prompt() { return *g_current; }

// An installed prompter must stay alive until another call replaces it, because only its address
// is kept.
void SetPrompter(Prompter* p) { g_current = p ? p : &g_qt; }
