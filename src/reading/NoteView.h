#pragma once

#include <QPointer>
#include <QWidget>

class ImageButton;
class NoteView;
class TextView;
struct Notification;

// What the note panel tells the reading page.
class NoteDelegate
{
public:
    virtual ~NoteDelegate() = default;
    // The button was pressed: the panel's status says what for (32 the
    // voice bar, 80 a save).
    virtual void submitNote(NoteView *view) { Q_UNUSED(view); }
};

// The reading page's note panel: a text view and one button whose meaning
// follows the text. With an empty text (status 0) it asks for the voice bar;
// with text (status 48) it saves. The panel sits on the on-screen keyboard
// while one shows and goes below the screen when it leaves.
class NoteView : public QWidget
{
    Q_OBJECT
public:
    enum Status { Empty = 0, VoiceAsked = 32, HasText = 48, SaveAsked = 80 };
    static constexpr int kHeight = 100;

    // The panel as its nib lays it out, for a 320-point screen.
    static NoteView *fromNib(QWidget *parent = nullptr);
    ~NoteView() override;

    // Screen-wide, following the keyboard, in the theme's colours.
    void customInit();

    TextView *textView() const { return m_textView; }
    ImageButton *completeButton() const { return m_completeButton; }
    int status() const { return m_status; }
    // A page that could not store the text sets 48 during submitNote: the
    // text then stays for another try.
    void setStatus(int status) { m_status = status; }
    NoteDelegate *delegate() const { return m_delegate; }
    void setDelegate(NoteDelegate *delegate) { m_delegate = delegate; }

    void clickNote();
    void textViewDidChange();
    void keyBoardWillChange(const Notification &notification);
    // The panel's own tap: taken so that it does not close the container.
    void tap() {}

private:
    explicit NoteView(QWidget *parent);
    void setButtonImages(bool finish);
    void applyColors();

    TextView *m_textView = nullptr;
    ImageButton *m_completeButton = nullptr;
    int m_status = Empty;
    bool m_finishImages = false;
    NoteDelegate *m_delegate = nullptr;
};
