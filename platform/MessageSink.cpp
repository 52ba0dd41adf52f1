#include "MessageSink.h"

#include <QMessageBox>

void QtMessageSink::present(MessageIcon icon, const QString& text)
{
    QWidget* parent = m_over && m_over->isVisible() ? m_over : nullptr;
    QMessageBox box(parent);
    box.setObjectName(QStringLiteral("MessageBox"));
    switch (icon) {
    case MessageIcon::None:
        box.setIcon(QMessageBox::NoIcon);
        break;
    case MessageIcon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case MessageIcon::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    }
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    box.setStandardButtons(QMessageBox::Ok);
    // No title of our own: the platform captions the box with the application's name.
    box.exec();
}
