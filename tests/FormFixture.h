#pragma once

#include <QByteArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>
#include <optional>

#include "TestSupport.h"
#include "app/Form1.h"
#include "mock/FakeClock.h"
#include "mock/RecordingMessageSink.h"
#include "platform/ListView.h"
#include "platform/MessageSink.h"
#include "textview/RichTextBox.h"

// A window over a temporary program folder, with recorded messages and a fake clock.
// Files that are std::nullopt are not written (a file that cannot be written fails the test).
// `options` are what the command line asked for; `background`, where given, is the picture
// the start already decodes.
struct FormFixture {
    QTemporaryDir folder;
    RecordingMessageSink messages;
    FakeClock clock;
    std::unique_ptr<Form1> form;

    explicit FormFixture(std::optional<QByteArray> schedule = QByteArray("a;b;c;d;e;f\r\n"),
                         std::optional<QByteArray> notes = QByteArray("NOTES"),
                         const StartOptions& options = {},
                         background::Picture* background = nullptr)
    {
        if (schedule)
            writeFile(folder.filePath("tolvar.csv"), *schedule);
        if (notes)
            writeFile(folder.filePath("read.txt"), *notes);
        form = std::make_unique<Form1>(Form1Environment{folder.path(), &messages, &clock, options,
                                                        nullptr, nullptr, background});
    }

    template <typename T> T* find(const char* name) const
    {
        return form->findChild<T*>(QString::fromLatin1(name));
    }
    ListView* table() const { return find<ListView>("ListView1"); }
    RichTextBox* notesPane() const { return find<RichTextBox>("RichTextBox1"); }
    QLineEdit* box(const char* name) const { return find<QLineEdit>(name); }
    QPushButton* button(const char* name) const { return find<QPushButton>(name); }
    QLabel* label(const char* name) const { return find<QLabel>(name); }
};
