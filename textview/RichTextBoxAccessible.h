#pragma once

#include <utility>

#include <QAccessibleWidget>

class RichTextBox;

// What screen readers and our tests read of the rich text box, through Qt's accessibility text
// interface: the text with each line break as one '\n', the selection and the caret, where
// each character is drawn, and each character's font and colour in the form Qt's own text
// edits report them ("font-family:...;font-size:11.25pt;font-weight:bold;color:rgb(255,0,0);"),
// the colour as drawn.
class RichTextBoxAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit RichTextBoxAccessible(RichTextBox* box);

    void* interface_cast(QAccessible::InterfaceType type) override;
    QAccessible::State state() const override;
    QString text(QAccessible::Text t) const override;

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;

    int cursorPosition() const override;
    void setCursorPosition(int position) override;

    QString text(int startOffset, int endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                             int* startOffset, int* endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                            int* startOffset, int* endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                         int* endOffset) const override;
    int characterCount() const override;

    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;

    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

private:
    RichTextBox* box() const;
    // The unit of `boundaryType` that holds `offset`, as [start, end).
    std::pair<int, int> unitAt(int offset, QAccessible::TextBoundaryType boundaryType) const;
    QString textOf(std::pair<int, int> range, int* startOffset, int* endOffset) const;
};

// Makes Qt's accessibility find RichTextBoxAccessible for every RichTextBox (once per run).
void installRichTextBoxAccessibility();
