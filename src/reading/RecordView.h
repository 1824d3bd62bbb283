#pragma once

#include <QPointer>
#include <QWidget>

class ImageButton;
class PanGestureRecognizer;
class QLabel;
class RecordView;
class TapGestureRecognizer;
class ViewController;

// What the voice bar tells the reading page.
class RecordDelegate
{
public:
    virtual ~RecordDelegate() = default;
    // Back to the text note (with the bar).
    virtual void goWriteNoteView(RecordView *view) { Q_UNUSED(view); }
    // A press in the talk area began (with nothing).
    virtual void record(RecordView *view) { Q_UNUSED(view); }
    // The press that began a recording ended (with nothing).
    virtual void stopRecord(RecordView *view) { Q_UNUSED(view); }
};

// The reading page's push-to-talk bar: a press in the talk area records,
// its end stops. The talk area reads "正在录音" while a press records and
// "按住说话" otherwise. A press ends by its release, by a cancel, by the
// bar's tap and by the end of a drag; each of them ends a recording.
class RecordView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kHeight = 100;

    // The bar as its nib lays it out, for a 320-point screen.
    static RecordView *fromNib(QWidget *parent = nullptr);

    // Screen-wide, the talk area rounded, the tap and the pan attached.
    void customInit();

    QLabel *talkView() const { return m_talkView; }
    // The control back to the text note.
    ImageButton *talkButton() const { return m_talkButton; }
    bool isRecord() const { return m_isRecord; }
    RecordDelegate *delegate() const { return m_delegate; }
    void setDelegate(RecordDelegate *delegate) { m_delegate = delegate; }
    ViewController *ctl() const { return m_ctl; }
    void setCtl(ViewController *ctl) { m_ctl = ctl; }
    TapGestureRecognizer *tapRecognizer() const { return m_tap; }
    PanGestureRecognizer *panRecognizer() const { return m_pan; }

    // The press ended, however: a recording it began stops, and the talk
    // area shows "按住说话" again.
    void touchesEnded();
    void pan();
    void tap();
    void goWriteNoteView();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    explicit RecordView(QWidget *parent);
    void showIdle();
    void applyColors();

    QLabel *m_talkView = nullptr;
    ImageButton *m_talkButton = nullptr;
    bool m_isRecord = false;
    RecordDelegate *m_delegate = nullptr;
    QPointer<ViewController> m_ctl;
    TapGestureRecognizer *m_tap = nullptr;
    PanGestureRecognizer *m_pan = nullptr;
};
