#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QVariant>
#include <deque>

#include "common/ui/Prompter.h"
#include "support/QtPrint.h"

// Answers dialogs from a script and records everything shown. A dialog that
// finds no scripted answer fails the test and is treated as cancelled.
class ScriptedPrompter final : public Prompter {
 public:
  struct Shown {
    QString kind;  // "message", "confirm", "ask", "input", "password", "open", "save",
                   // "number", "date", ...
    QString title;
    QString text;
  };

  ScriptedPrompter() { SetPrompter(this); }
  ~ScriptedPrompter() override { SetPrompter(nullptr); }

  // Scripted answers, consumed in order by the dialogs that need one.
  ScriptedPrompter& Reply(QVariant value) {
    answers_.push_back(std::move(value));
    return *this;
  }
  ScriptedPrompter& Cancel() { return Reply(QVariant()); }

  const QList<Shown>& Log() const { return log_; }
  QStringList Texts() const;
  QString LastText() const { return log_.isEmpty() ? QString() : log_.last().text; }
  bool Showed(const QString& text) const;
  void Clear() { log_.clear(); }
  size_t PendingAnswers() const { return answers_.size(); }

  void Message(QWidget*, const QString& text, Icon, const QString& title) override;
  bool Confirm(QWidget*, const QString& text, const QString& title) override;
  Prompter::Answer Ask(QWidget*, const QString& text, const QString& title) override;
  std::optional<QString> InputText(QWidget*, const QString& title, const QString& prompt,
                                   const QString& initial) override;
  QString Password(QWidget*, const QString& title, const QString& prompt) override;
  QString OpenFile(QWidget*, const QString& title, const QString&, const QString&) override;
  QStringList OpenFiles(QWidget*, const QString& title, const QString&, const QString&) override;
  QString SaveFile(QWidget*, const QString& title, const QString& proposed, const QString&,
                   const QString&) override;
  QString Folder(QWidget*, const QString& title) override;
  std::optional<QColor> Color(QWidget*, const QColor& initial) override;
  // Answered with a number (or a QDate), or Cancel().
  std::optional<double> Number(QWidget*, const QString& prompt, const QString& editMask,
                               double initial) override;
  std::optional<QDate> Date(QWidget*, const QDate& initial) override;
  // What the last number and date dialogs were opened with.
  QString numberMask;
  double numberInitial = 0;
  QDate dateInitial;

 private:
  QVariant Next(const QString& kind, const QString& title, const QString& text);

  std::deque<QVariant> answers_;
  QList<Shown> log_;
};
