#pragma once

#include <vector>

#include "platform/MessageSink.h"

// Records the messages that the window would show, instead of showing them.
class RecordingMessageSink : public MessageSink {
public:
    using Message = UserMessage;
    using MessageSink::show;
    void show(MessageIcon icon, const QString& text) override { messages.push_back({icon, text}); }
    std::vector<Message> messages;
};
