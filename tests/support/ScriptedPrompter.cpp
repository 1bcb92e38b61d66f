/*
 * Turns each dialog the code under test opens into a log entry and, where an answer is needed, the
 * next value of the test's queue. The dialogs with an answer go through Next(), which logs, takes
 * the front value and hands it back for conversion to the dialog's own type. An invalid QVariant
 * means cancelled all the way through. Answers are matched by order alone, so a test must queue
 * them in the order the dialogs appear.
 */
#include "support/ScriptedPrompter.h"

#include <gtest/gtest.h>

QStringList ScriptedPrompter::Texts() const {
  QStringList out;
  for (const auto& s : log_) out << s.text;
  return out;
}

bool ScriptedPrompter::Showed(const QString& text) const {
  // The whole text must match; a part of it is not enough.
  for (const auto& s : log_)
    if (s.text == text) return true;
  return false;
}

QVariant ScriptedPrompter::Next(const QString& kind, const QString& title, const QString& text) {
  // Logged before the queue is looked at, so a dialog without an answer can still be found in the
  // log.
  log_.append({kind, title, text});
  if (answers_.empty()) {
    ADD_FAILURE() << "unscripted " << kind.toStdString() << " dialog: " << text.toStdString();
    return {};
  }
  QVariant v = answers_.front();
  answers_.pop_front();
  return v;
}

void ScriptedPrompter::Message(QWidget*, const QString& text, Icon, const QString& title) {
  // Takes nothing from the queue, so tests need no Reply() for plain messages.
  log_.append({QStringLiteral("message"), title, text});
}

bool ScriptedPrompter::Confirm(QWidget*, const QString& text, const QString& title) {
  return Next(QStringLiteral("confirm"), title, text).toBool();
}

Prompter::Answer ScriptedPrompter::Ask(QWidget*, const QString& text, const QString& title) {
  const QVariant v = Next(QStringLiteral("ask"), title, text);
  if (!v.isValid()) return Answer::Cancel;
  // The bool case must come before the cast: true would convert to 1 and become whichever Answer
  // has that value. Reply(true) thus means Yes and Reply(false) No.
  if (v.typeId() == QMetaType::Bool) return v.toBool() ? Answer::Yes : Answer::No;
  return static_cast<Answer>(v.toInt());
}

std::optional<QString> ScriptedPrompter::InputText(QWidget*, const QString& title,
                                                   const QString& prompt, const QString&) {
  const QVariant v = Next(QStringLiteral("input"), title, prompt);
  // Cancelling differs from entering nothing: Reply(QString()) is a valid value and gives an empty
  // text.
  if (!v.isValid()) return std::nullopt;
  return v.toString();
}

QString ScriptedPrompter::Password(QWidget*, const QString& title, const QString& prompt) {
  return Next(QStringLiteral("password"), title, prompt).toString();
}

QString ScriptedPrompter::OpenFile(QWidget*, const QString& title, const QString&, const QString&) {
  return Next(QStringLiteral("open"), title, title).toString();
}

QStringList ScriptedPrompter::OpenFiles(QWidget*, const QString& title, const QString&,
                                        const QString&) {
  // A single QString reply also works and becomes a list of one path.
  return Next(QStringLiteral("open"), title, title).toStringList();
}

QString ScriptedPrompter::SaveFile(QWidget*, const QString& title, const QString& proposed,
                                   const QString&, const QString&) {
  return Next(QStringLiteral("save"), title, proposed).toString();
}

QString ScriptedPrompter::Folder(QWidget*, const QString& title) {
  return Next(QStringLiteral("folder"), title, title).toString();
}

std::optional<QColor> ScriptedPrompter::Color(QWidget*, const QColor&) {
  const QVariant v = Next(QStringLiteral("color"), {}, {});
  if (!v.isValid()) return std::nullopt;
  return v.value<QColor>();
}

std::optional<double> ScriptedPrompter::Number(QWidget*, const QString& prompt,
                                               const QString& editMask, double initial) {
  // Stored before Next(), so a test can check them even when the dialog is cancelled.
  numberMask = editMask;
  numberInitial = initial;
  const QVariant v = Next(QStringLiteral("number"), prompt, prompt);
  if (!v.isValid()) return std::nullopt;
  return v.toDouble();
}

std::optional<QDate> ScriptedPrompter::Date(QWidget*, const QDate& initial) {
  dateInitial = initial;
  const QVariant v = Next(QStringLiteral("date"), {}, {});
  if (!v.isValid()) return std::nullopt;
  return v.toDate();
}
