#pragma once

#include <vector>

#include "platform/MessageSink.h"

// Records the messages that the window would show, instead of showing them.
class RecordingMessageSink : public MessageSink {
public:
    using Message = UserMessage;
    std::vector<Message> messages;

protected:
    void present(MessageIcon icon, const QString& text) override
    {
        messages.push_back({icon, text});
    }
};
