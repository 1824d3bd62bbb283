#include "platform/widgets/PreparedText.h"
#include "support/TestRegistry.h"

#include <QApplication>
#include <QPainter>
#include <QSemaphore>
#include <QTest>

Q_DECLARE_METATYPE(TextSetting)

namespace {

// A label on an opaque ground, as on a screen.
struct Shown
{
    QWidget ground;
    QLabel *label = nullptr;

    Shown(QLabel *l, const TextSetting &look)
        : label(l)
    {
        ground.setFixedSize(look.size);
        QPalette groundPalette = ground.palette();
        groundPalette.setColor(QPalette::Window, QColor(20, 60, 120));
        ground.setPalette(groundPalette);
        ground.setAutoFillBackground(true);
        label->setParent(&ground);
        label->setGeometry(QRect(QPoint(0, 0), look.size));
        label->setAlignment(look.alignment);
        label->setFont(look.font);
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, look.color);
        label->setPalette(pal);
        label->setText(look.text);
    }
    QImage picture() { return ground.grab().toImage().convertToFormat(QImage::Format_RGB32); }
};

class CountingLabel : public PreparedTextLabel
{
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        ++paints;
        PreparedTextLabel::paintEvent(event);
    }
};

TextSetting look(const QString &text, Qt::Alignment alignment = Qt::AlignRight | Qt::AlignVCenter)
{
    QFont font = QApplication::font("QLabel");
    font.setPixelSize(13);
    return PreparedTextLabel::settingFor(text, font, Qt::white, QSize(147, 20), alignment);
}

bool isPrepared(const TextSetting &setting)
{
    QImage scratch(setting.size, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&scratch);
    return PreparedText::draw(p, QPoint(0, 0), setting, nullptr);
}

bool hasInk(const QImage &picture, const QColor &ground)
{
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (picture.pixelColor(x, y) != ground)
                return true;
        }
    }
    return false;
}

// The same text in the same place: the same pixels, but for the shading of
// the Chinese glyphs' edges, which an image drawn on another thread can set
// a shade apart.
bool looksTheSame(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return false;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            const int d = qMax(qAbs(qRed(p) - qRed(q)), qMax(qAbs(qGreen(p) - qGreen(q)), qAbs(qBlue(p) - qBlue(q))));
            if (d > 48) {
                qWarning() << "pixel" << x << y << "differs by" << d;
                return false;
            }
        }
    }
    return true;
}

} // namespace

// Text set into images on a worker ahead of the first frame, and the label
// that draws from them.
class TestPreparedText : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // A prepared label looks exactly as a plain label with the same text,
    // font, colour and alignment.
    void looksAsAPlainLabel_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Qt::Alignment>("alignment");
        QTest::newRow("Chinese, right") << QStringLiteral("2026年12月14日周一") << (Qt::AlignRight | Qt::AlignVCenter);
        QTest::newRow("lunar, right") << QStringLiteral("农历丙午年冬月初六") << (Qt::AlignRight | Qt::AlignVCenter);
        QTest::newRow("digits, centred") << QStringLiteral("18:42") << Qt::Alignment(Qt::AlignCenter);
        QTest::newRow("left") << QStringLiteral("澜屿 left") << (Qt::AlignLeft | Qt::AlignTop);
    }

    void looksAsAPlainLabel()
    {
        QFETCH(QString, text);
        QFETCH(Qt::Alignment, alignment);
        const TextSetting setting = look(text, alignment);
        PreparedText::prepare({setting});
        PreparedText::waitForAll();

        Shown prepared(new PreparedTextLabel, setting);
        Shown plain(new QLabel, setting);
        QVERIFY(isPrepared(static_cast<PreparedTextLabel *>(prepared.label)->setting()));
        const QImage expected = plain.picture();
        QVERIFY(hasInk(expected, QColor(20, 60, 120)));
        QVERIFY(looksTheSame(prepared.picture(), expected));
    }

    // Anything that differs from what was prepared is drawn by the label.
    void otherTextOrLookIsDrawnByTheLabel_data()
    {
        QTest::addColumn<TextSetting>("shown");
        const TextSetting base = look(QStringLiteral("准备好的字"));
        TextSetting otherColour = base;
        otherColour.color = Qt::yellow;
        TextSetting otherSize = base;
        otherSize.size = QSize(120, 20);
        TextSetting otherFont = base;
        otherFont.font.setPixelSize(15);
        QTest::newRow("other text") << look(QStringLiteral("别的字"));
        QTest::newRow("other colour") << otherColour;
        QTest::newRow("other size") << otherSize;
        QTest::newRow("other font") << otherFont;
    }

    void otherTextOrLookIsDrawnByTheLabel()
    {
        QFETCH(TextSetting, shown);
        PreparedText::prepare({look(QStringLiteral("准备好的字"))});
        PreparedText::waitForAll();
        QVERIFY(!isPrepared(shown));
        Shown label(new PreparedTextLabel, shown);
        Shown plain(new QLabel, shown);
        QCOMPARE(label.picture(), plain.picture());
    }

    // Text still being worked out: the label draws nothing meanwhile and
    // repaints itself once the text is set.
    void textStillBeingSetShowsOnceReady()
    {
        QSemaphore release;
        const QString text = QStringLiteral("农历乙巳年腊月十二");
        const TextSetting setting = look(text);
        PreparedText::prepare({{look(QString()), [&release, text] {
                                    release.acquire();
                                    return text;
                                }}});
        auto *label = new CountingLabel;
        Shown shown(label, setting);
        shown.ground.show();
        QVERIFY(QTest::qWaitForWindowExposed(&shown.ground));
        QVERIFY(!hasInk(shown.picture(), QColor(20, 60, 120)));
        QVERIFY(isPrepared(setting)); // taken as being drawn, not drawn by the label

        const int paintsBefore = label->paints;
        release.release();
        PreparedText::waitForAll();
        QTRY_VERIFY(label->paints > paintsBefore);
        Shown plain(new QLabel, setting);
        QVERIFY(looksTheSame(shown.picture(), plain.picture()));
    }

    // Labels that draw rich text, wrap or have margins are drawn by QLabel.
    void onlyPlainSingleRunsAreTaken()
    {
        PreparedTextLabel label;
        label.setText(QStringLiteral("plain"));
        QVERIFY(!label.setting().text.isEmpty());
        label.setWordWrap(true);
        QVERIFY(label.setting().text.isEmpty());
        label.setWordWrap(false);
        label.setMargin(2);
        QVERIFY(label.setting().text.isEmpty());
        label.setMargin(0);
        label.setTextFormat(Qt::RichText);
        QVERIFY(label.setting().text.isEmpty());
    }
};

LANYU_TEST(TestPreparedText)
#include "tst_prepared_text.moc"
