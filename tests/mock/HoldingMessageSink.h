#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <vector>

#include "platform/MessageSink.h"

// Shows real message boxes and reads each for a while before closing it with OK, as a person
// does: the box runs its own event loop, so the window's timer ticks, the clock moves on and
// the radio's answers arrive under it. `underBox` runs once each box is open.
class HoldingMessageSink : public QtMessageSink {
public:
    explicit HoldingMessageSink(int holdMs) : m_holdMs(holdMs) {}

    std::vector<UserMessage> messages;
    int mostOpenAtOnce = 0;
    std::function<void()> underBox;

protected:
    void present(MessageIcon icon, const QString& text) override
    {
        messages.push_back({icon, text});
        ++m_open;
        mostOpenAtOnce = std::max(mostOpenAtOnce, m_open);
        // Once the box's loop runs, the box is the active modal widget.
        QTimer::singleShot(0, [this] {
            QPointer<QWidget> box = QApplication::activeModalWidget();
            if (underBox)
                underBox();
            QTimer::singleShot(m_holdMs, [box] {
                if (auto* messageBox = qobject_cast<QMessageBox*>(box.data()))
                    messageBox->done(QMessageBox::Ok);
            });
        });
        QtMessageSink::present(icon, text);
        --m_open;
    }

private:
    int m_holdMs;
    int m_open = 0;
};
