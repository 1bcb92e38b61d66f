#pragma once

#include <QColor>
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

// Every message box, confirmation, input box, password dialog and file dialog
// of the program goes through the current prompter, so that tests can answer
// dialogs and read what the user would have been shown.
class Prompter {
 public:
  enum class Icon { Information, Warning, Critical };
  enum class Answer { Yes, No, Cancel };

  virtual ~Prompter() = default;

  virtual void Message(QWidget* parent, const QString& text, Icon icon = Icon::Information,
                       const QString& title = {}) = 0;
  // Warning dialog with Yes and No; true for Yes.
  virtual bool Confirm(QWidget* parent, const QString& text, const QString& title = {}) = 0;
  // Yes, No and Cancel.
  virtual Answer Ask(QWidget* parent, const QString& text, const QString& title = {}) = 0;
  // Input box; nullopt when cancelled.
  virtual std::optional<QString> InputText(QWidget* parent, const QString& title,
                                           const QString& prompt, const QString& initial = {}) = 0;
  // Password dialog: the typed text is handed back whichever button closed it.
  virtual QString Password(QWidget* parent, const QString& title, const QString& prompt) = 0;
  // File dialogs; empty when cancelled. Filters use the "描述(*.ext)|*.ext" form.
  virtual QString OpenFile(QWidget* parent, const QString& title, const QString& dir,
                           const QString& filter) = 0;
  virtual QStringList OpenFiles(QWidget* parent, const QString& title, const QString& dir,
                                const QString& filter) = 0;
  virtual QString SaveFile(QWidget* parent, const QString& title, const QString& proposedPath,
                           const QString& filter, const QString& defaultSuffix) = 0;
  virtual QString Folder(QWidget* parent, const QString& title) = 0;
  virtual std::optional<QColor> Color(QWidget* parent, const QColor& initial) = 0;
  // The decimal dialog: a number typed through an edit mask ("99999999.99"),
  // the prompt as caption and label; nullopt when cancelled.
  virtual std::optional<double> Number(QWidget* parent, const QString& prompt,
                                       const QString& editMask, double initial) = 0;
  // The date dialog (a month calendar); nullopt when cancelled.
  virtual std::optional<QDate> Date(QWidget* parent, const QDate& initial) = 0;
};

// The program's prompter; Qt dialogs unless a test installed its own.
Prompter& Prompt();
// Installs p (not owned) as the current prompter; nullptr restores the Qt one.
void SetPrompter(Prompter* p);

// Shorthands for the common cases.
inline void ShowInfo(QWidget* parent, const QString& text) {
  Prompt().Message(parent, text, Prompter::Icon::Information);
}
inline void ShowWarning(QWidget* parent, const QString& text) {
  Prompt().Message(parent, text, Prompter::Icon::Warning);
}
inline void ShowError(QWidget* parent, const QString& text) {
  Prompt().Message(parent, text, Prompter::Icon::Critical);
}
