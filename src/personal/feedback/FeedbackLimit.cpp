#include "personal/feedback/FeedbackLimit.h"

#include "platform/widgets/TextInputs.h"

#include <QLabel>
#include <QTextCursor>
#include <QTextDocument>

namespace FeedbackLimit {

QString cutAtCodePoint(const QString &text, int length)
{
    if (text.size() <= length)
        return text;
    if (length > 0 && text.at(length - 1).isHighSurrogate())
        --length;
    return text.left(length);
}

std::optional<QString> limitedText(const QString &edited, const QString &replacement)
{
    if (replacement == QLatin1String("\n"))
        return std::nullopt;
    if (edited.size() <= kMaxLength)
        return std::nullopt;
    return cutAtCodePoint(edited, kMaxLength);
}

} // namespace FeedbackLimit

FeedbackTextGuard::FeedbackTextGuard(TextView *textView, QLabel *hint)
    : QObject(textView)
    , m_textView(textView)
    , m_hint(hint)
{
    // The document reports where each edit went before textChanged, which is
    // where the edit is judged: whatever made it, the outcome is the same.
    connect(textView->document(), &QTextDocument::contentsChange, this, &FeedbackTextGuard::contentsChange);
    connect(textView, &QPlainTextEdit::textChanged, this, &FeedbackTextGuard::textViewDidChange);
    textViewDidChange();
}

void FeedbackTextGuard::contentsChange(int position, int charsRemoved, int charsAdded)
{
    Q_UNUSED(charsRemoved)
    if (m_cutting)
        return;
    // The document's paragraph separators read as new lines here, unit for unit.
    m_replacement = m_textView->text().mid(position, charsAdded);
}

void FeedbackTextGuard::textViewDidChange()
{
    if (!m_textView || m_cutting)
        return;
    const QString edited = m_textView->text();
    const QString replacement = std::exchange(m_replacement, QString());
    if (const std::optional<QString> kept = FeedbackLimit::limitedText(edited, replacement)) {
        m_cutting = true;
        m_textView->setText(*kept);
        m_textView->moveCursor(QTextCursor::End);
        m_cutting = false;
    }
    if (m_hint)
        m_hint->setVisible(m_textView->text().isEmpty());
}
