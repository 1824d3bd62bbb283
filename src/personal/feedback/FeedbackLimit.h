#pragma once

#include <QPointer>
#include <QString>

#include <optional>

class TextView;
class QLabel;

// The feedback text's length limit, in UTF-16 code units as the server counts
// them, and the hint shown while the text is empty.
namespace FeedbackLimit {

inline constexpr int kMaxLength = 200;

// What an edit leaves in the text view: nullopt when the edit is accepted as
// it is, else the text to put in its place. A replacement of exactly one new
// line (the Return key) is always accepted; any other edit that would make the
// text longer than kMaxLength is refused and the text becomes the edited
// text's first kMaxLength units, cut before a surrogate pair it would split.
std::optional<QString> limitedText(const QString &edited, const QString &replacement);

// The first `length` units of text, one fewer when the last would be the first
// half of a surrogate pair.
QString cutAtCodePoint(const QString &text, int length);

} // namespace FeedbackLimit

// Holds a text view to the limit after each edit (typing, pasting, dropping,
// the input method) and shows the hint exactly while the text is empty.
class FeedbackTextGuard : public QObject
{
    Q_OBJECT
public:
    FeedbackTextGuard(TextView *textView, QLabel *hint);

private:
    void contentsChange(int position, int charsRemoved, int charsAdded);
    void textViewDidChange();

    QPointer<TextView> m_textView;
    QPointer<QLabel> m_hint;
    QString m_replacement; // of the edit being applied
    bool m_cutting = false;
};
