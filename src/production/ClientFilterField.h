#pragma once

#include <QObject>
#include <QString>

class ListPanel;
class QLineEdit;
class QToolButton;

// "顾客名称" of the item lists: a client chosen with the button filters by
// that client; typed text filters by a part of the name. Typing forgets the
// chosen client.
class ClientFilterField : public QObject {
  Q_OBJECT
 public:
  ClientFilterField(ListPanel* panel, const QString& label);

  // A client the list is limited to; the field is then read-only.
  void Fix(int clientId, const QString& name);
  int ClientId() const { return clientId_; }
  QString Text() const;

  QLineEdit* edit;
  QToolButton* cmdChoose;

 private:
  int clientId_ = 0;
};
