#pragma once

#include <QString>
#include <vector>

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
    virtual void show(MessageIcon icon, const QString& text) = 0;
    void show(const UserMessage& message) { show(message.icon, message.text); }
};

// Shows real QMessageBoxes and waits until the user closes each.
class QtMessageSink : public MessageSink {
public:
    // Boxes are centred over `parent` while it is visible.
    explicit QtMessageSink(QWidget* parent = nullptr) : m_parent(parent) {}
    void setParent(QWidget* parent) { m_parent = parent; }
    using MessageSink::show;
    void show(MessageIcon icon, const QString& text) override;

private:
    QWidget* m_parent;
};

// Records messages instead of showing them, for tests.
class RecordingMessageSink : public MessageSink {
public:
    using Message = UserMessage;
    using MessageSink::show;
    void show(MessageIcon icon, const QString& text) override { messages.push_back({icon, text}); }
    std::vector<Message> messages;
};
