#pragma once

#include <QString>

class QWidget;

// A modal message box with one OK button, a plain-text message and one of three icons.
// It carries no title of its own, so the box shows the application's display name.
enum class MessageIcon { None, Information, Warning };

// A message box that feature code asks its window to show.
struct UserMessage {
    MessageIcon icon;
    QString text;
    bool operator==(const UserMessage& o) const { return icon == o.icon && text == o.text; }
};

class MessageSink {
public:
    virtual ~MessageSink() = default;
    // Shows the box and returns once it is closed; a real box runs an event loop meanwhile.
    void show(MessageIcon icon, const QString& text)
    {
        ++m_showing;
        struct Done {
            int& showing;
            ~Done() { --showing; }
        } done{m_showing};
        present(icon, text);
    }
    void show(const UserMessage& message) { show(message.icon, message.text); }
    // Whether a box is being shown: from the moment it is asked for until show() returns. A
    // closed box's loop may still be returning when the application no longer has it as its
    // active modal widget; it counts as shown until then.
    bool isShowing() const { return m_showing > 0; }

protected:
    virtual void present(MessageIcon icon, const QString& text) = 0;

private:
    int m_showing = 0;
};

// Shows real QMessageBoxes and waits until the user closes each.
class QtMessageSink : public MessageSink {
public:
    // Boxes are centred over `over` while it is visible. The sink does not own it.
    explicit QtMessageSink(QWidget* over = nullptr) : m_over(over) {}
    void centreOver(QWidget* over) { m_over = over; }

protected:
    void present(MessageIcon icon, const QString& text) override;

private:
    QWidget* m_over;
};
