#pragma once

#include "platform/widgets/ImageView.h"

#include <QLabel>
#include <QPointer>
#include <QWidget>

// The empty view of the news, topic and book lists: a picture and two texts,
// set by its users.
class MRVTQShowNoDataView : public QWidget
{
    Q_OBJECT
public:
    // The nib "MRVTQShowNoDataView".
    static MRVTQShowNoDataView *loadFromNib(QWidget *parent = nullptr);

    ImageView *pic() const { return m_pic; }
    QLabel *customTitle() const { return m_customTitle; }
    QLabel *customSubTitle() const { return m_customSubTitle; }

protected:
    explicit MRVTQShowNoDataView(QWidget *parent = nullptr);
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutContent();

    QPointer<ImageView> m_pic;
    QPointer<QLabel> m_customTitle;
    QPointer<QLabel> m_customSubTitle;
};
