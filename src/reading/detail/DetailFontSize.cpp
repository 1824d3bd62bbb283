/*
 * Applies the font slider's size to the reading page at once, and writes the page's size into the
 * settings record each time the page signals that it is leaving.
 */
#include "reading/detail/DetailFontSize.h"

#include "reading/DetailViewController.h"
#include "store/SettingValue.h"

#include <QPointer>

DetailFontSize::DetailFontSize(DetailViewController *page)
    : QObject(page)
    , m_page(page)
{
    connect(page, &DetailViewController::leaving, this, &DetailFontSize::save);
}

void DetailFontSize::fontSliderValueChange(float size)
{
    m_page->setFontSize(size);
    DetailBodyView *body = m_page->body();
    if (!body || !body->webView())
        return;
    // The measure callback may come after the page is gone; the guarded pointer then skips the
    // layout.
    QPointer<DetailViewController> page(m_page);
    body->measure(size, [page](double height) {
        if (page)
            page->layoutBody(height);
    });
}

void DetailFontSize::save()
{
    SettingValue settings = SettingValue::readSettingValue().value_or(SettingValue());
    settings.fontSize = m_page->fontSize();
    SettingValue::writeSettingValue(settings);
}
