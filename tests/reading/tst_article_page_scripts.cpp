#include "net/MRVTQHttpOperation.h"
#include "platform/widgets/WebView.h"
#include "platform/widgets/Window.h"
#include "reading/DetailPageHtml.h"
#include "support/ScreenDriver.h"
#include "support/ServerControl.h"
#include "support/TestRegistry.h"
#include "ui/theme/BSThemeManager.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QTest>

namespace {

// The page's script errors: what the web view logs of its console at the
// error level, while it lives.
class ScriptErrors
{
public:
    ScriptErrors() { s_previous = qInstallMessageHandler(capture); }
    ~ScriptErrors() { qInstallMessageHandler(s_previous); }
    // The errors since the last call.
    QStringList take() { return std::exchange(s_lines, {}); }

private:
    static void capture(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (type >= QtWarningMsg && qstrcmp(context.category, "lanyu.webengine.console") == 0)
            s_lines << message;
        else if (s_previous)
            s_previous(type, context, message);
    }
    static inline QtMessageHandler s_previous = nullptr;
    static inline QStringList s_lines;
};

// A command's result, waited for.
QJsonObject command(int msgCode, const QJsonObject &body)
{
    QJsonObject answer;
    bool done = false;
    MRVTQHttpOperation().requestWithMsgCode(msgCode, {{QStringLiteral("body"), body}},
                                            [&](const QJsonValue &result, const QString &) {
                                                answer = result.toObject();
                                                done = true;
                                            });
    lanyu::test::waitFor([&] { return done; }, 30000);
    return answer;
}

struct Finished : WebViewDelegate
{
    int loads = 0;
    void webViewDidFinishLoad(WebView *) override { ++loads; }
};

} // namespace

// Every article of the sample server shown as the reading page shows it, in
// the real web engine: the page's scripts throw for none of them.
class TestArticlePageScripts : public QObject
{
    Q_OBJECT
    ServerControl m_control;

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_control.start()); }

    void noArticleThrows()
    {
        // Every article's body, by channel: a list page, then their details.
        QList<QPair<qint64, QString>> articles;
        const QJsonArray channels = m_control.channels();
        QVERIFY(!channels.isEmpty());
        for (const QJsonValue &channel : channels) {
            const QJsonArray list = command(1021, {{QStringLiteral("channelId"), channel[QLatin1String("id")]},
                                                   {QStringLiteral("pageIndex"), 1},
                                                   {QStringLiteral("pageSize"), 100}})
                                        .value(QLatin1String("articleList"))
                                        .toArray();
            QCOMPARE(list.size(), channel[QLatin1String("articles")].toInt());
            QStringList ids;
            for (const QJsonValue &item : list)
                ids << QString::number(item[QLatin1String("articleId")].toInteger());
            if (ids.isEmpty())
                continue;
            const QJsonArray details = command(1023, {{QStringLiteral("articleId"), ids.join(u',')}})
                                           .value(QLatin1String("articleDetailList"))
                                           .toArray();
            QCOMPARE(details.size(), ids.size());
            for (const QJsonValue &detail : details)
                articles.append(
                    {detail[QLatin1String("articleId")].toInteger(), detail[QLatin1String("content")].toString()});
        }
        QVERIFY(!articles.isEmpty());

        // One web view, as the reading page has it, for all of them in turn.
        Window window;
        window.makeKeyAndVisible();
        WebView view(&window);
        Finished finished;
        view.setDelegate(&finished);
        view.setScrollEnabled(false);
        view.setGeometry(0, 120, Window::mainScreenSize().width(), 500);
        view.show();
        const DetailPageHtml::Style style{QStringLiteral("0"), BSThemeManager::colorStrWithColorUse(NewsContent_bg),
                                          BSThemeManager::colorStrWithColorUse(NewsContent_body_textColor),
                                          double(Window::mainScreenSize().width())};
        // All in one run, as the page sends them one after another.
        const QString scripts = DetailPageHtml::textSizeScript(DetailPageHtml::kMaxTextSize) +
                                DetailPageHtml::scrollScript(40) + DetailPageHtml::heightScript();
        ScriptErrors errors;
        QStringList failures;
        for (const auto &[id, content] : std::as_const(articles)) {
            const int loads = finished.loads;
            view.loadHTMLString(DetailPageHtml::page(content, style));
            // The page's scripts may meet the document at any point of its
            // load (a finish reported late, a page closed as it finishes):
            // they run over and over while it loads, and once it is whole.
            QElapsedTimer timer;
            timer.start();
            bool whole = false;
            while (!whole) {
                QVERIFY2(timer.elapsed() < 30000, qPrintable(QStringLiteral("article %1 did not load").arg(id)));
                whole = finished.loads > loads;
                bool answered = false;
                view.evaluateJavaScript(scripts, [&](const QVariant &) { answered = true; });
                QVERIFY(lanyu::test::waitFor([&] { return answered; }, 30000));
            }
            for (const QString &line : errors.take())
                failures << QStringLiteral("article %1: %2").arg(id).arg(line);
        }
        view.setDelegate(nullptr);
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
    }
};

LANYU_TEST(TestArticlePageScripts)
#include "tst_article_page_scripts.moc"
