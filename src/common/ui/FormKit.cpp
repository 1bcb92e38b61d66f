#include "common/ui/FormKit.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <algorithm>

namespace FormKit {

QLineEdit* LineEdit(QWidget* parent, const char* name, int maxLength) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QString::fromLatin1(name));
  e->setMaxLength(maxLength);
  e->setProperty("typedLimit", maxLength);
  return e;
}

void SetStoredText(QLineEdit* edit, const QString& text) {
  const int limit = edit->property("typedLimit").toInt();
  edit->setMaxLength(limit > 0 ? std::max(limit, static_cast<int>(text.size())) : 32767);
  edit->setText(text);
}

QPlainTextEdit* Memo(QWidget* parent, const char* name, int maxLength, int height) {
  auto* m = new QPlainTextEdit(parent);
  m->setObjectName(QString::fromLatin1(name));
  m->setTabChangesFocus(true);
  m->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  m->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m->setFixedHeight(height);
  QObject::connect(m, &QPlainTextEdit::textChanged, m, [m, maxLength] {
    const QString text = m->toPlainText();
    if (text.size() <= maxLength) return;
    m->setPlainText(text.left(maxLength));
    m->moveCursor(QTextCursor::End);
  });
  return m;
}

QPushButton* Button(QWidget* parent, const char* caption, const char* name) {
  auto* b = new QPushButton(QString::fromUtf8(caption), parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setAutoDefault(false);
  b->setMinimumWidth(80);
  return b;
}

QHBoxLayout* ButtonRow(const QList<QPushButton*>& buttons) {
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  for (QPushButton* b : buttons) row->addWidget(b);
  return row;
}

QFormLayout* Form() {
  auto* form = new QFormLayout;
  form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
  form->setHorizontalSpacing(8);
  form->setVerticalSpacing(6);
  return form;
}

QLabel* RequiredLabel(const QString& text, QWidget* parent) {
  auto* l = new QLabel(QStringLiteral("<span style='color:#C62828'>*</span>") + text, parent);
  l->setTextFormat(Qt::RichText);
  return l;
}

}  // namespace FormKit
