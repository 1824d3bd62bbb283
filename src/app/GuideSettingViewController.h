#pragma once

#include "platform/widgets/CollectionView.h"
#include "platform/widgets/ImageView.h"
#include "platform/widgets/TextInputs.h"
#include "platform/widgets/ViewController.h"
#include "store/Channels.h"
#include "store/ChannelsHelper.h"

#include <QImage>
#include <QLabel>
#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QVariantList>

#include <functional>
#include <memory>

// A tile of the guide's channel grid: the channel's round logo, its name and
// the mark shown while it is chosen.
class GuideChannelsCell : public CollectionViewCell
{
    Q_OBJECT
public:
    static GuideChannelsCell *loadFromNib();

    ImageView *logoImageView() const { return m_logoImageView; }
    QLabel *titleLabel() const { return m_titleLabel; }
    ImageView *selectedImage() const { return m_selectedImage; }
    int channelsId() const { return m_channelsId; }
    void setChannelsId(int id) { m_channelsId = id; }
    bool isSelect() const { return m_isSelect; }
    // Shows the selected mark when on, hides it when off.
    void setIsSelect(bool select);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    explicit GuideChannelsCell(QWidget *parent = nullptr);
    QPointer<ImageView> m_logoImageView;
    QPointer<QLabel> m_titleLabel;
    QPointer<ImageView> m_selectedImage;
    int m_channelsId = 0;
    bool m_isSelect = false;
};

// A tile of a source's channel grid with a name and a mark; no screen makes
// one.
class MCCollectionViewCell : public CollectionViewCell
{
    Q_OBJECT
public:
    static constexpr int Height = 80;

    explicit MCCollectionViewCell(QWidget *parent = nullptr);

    QLabel *name() const { return m_name; }
    ImageView *selectedImage() const { return m_selectedImage; }
    bool isSelect() const { return m_isSelect; }
    // Highlights the mark and colours the name: coral when on, brown when off.
    void setIsSelect(bool select);
    bool edtting() const { return m_edtting; }
    // Shows the mark when on, hides it when off.
    void setEdtting(bool editing);
    int sourceId() const { return m_sourceId; }
    void setSourceId(int id) { m_sourceId = id; }
    // The height of the tile's first frame.
    double height() const { return m_height; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QPointer<QLabel> m_name;
    QPointer<ImageView> m_selectedImage;
    bool m_isSelect = false;
    bool m_edtting = false;
    int m_sourceId = 0;
    double m_height = Height;
};

// The guide's set-up screen: nickname, signature, portrait and the channels
// to subscribe, in a four-column grid. A tap on a tile subscribes or
// unsubscribes its channel at once; "save" writes the nickname and signature
// into the login record; both buttons then leave the guide for the home.
class GuideSettingViewController : public ViewController, public CollectionViewDataSource, public CollectionViewDelegate
{
    Q_OBJECT
public:
    static constexpr const char *HomeSegue = "guideToHomeSegue";
    static constexpr int ColumnCount = 4;
    static constexpr int CellHeight = 80;
    static QString defaultUserName() { return QStringLiteral("Tessio匿名用户"); }
    static QString defaultSignature() { return QStringLiteral("让人追随你的脚步，世界将在你面前无限扩展"); }

    // Stands in for the phone's photo picker: shows a picker over parent and
    // calls exactly one of picked (with the chosen picture) or cancelled.
    using ImagePicker = std::function<void(QWidget *parent, std::function<void(const QImage &)> picked,
                                           std::function<void()> cancelled)>;
    // A file dialog by default; tests put their own in place. Returns the
    // picker that was in place.
    static ImagePicker setImagePicker(ImagePicker picker);

    explicit GuideSettingViewController(QObject *parent = nullptr);
    ~GuideSettingViewController() override;

    TextField *userNameTextField() const { return m_userNameTextField; }
    TextField *signatureTextField() const { return m_signatureTextField; }
    ImageView *portraitImageView() const { return m_portraitImageView; }
    QWidget *referenceView() const { return m_referenceView; }
    QPushButton *skipButton() const { return m_skipButton; }
    QPushButton *saveButton() const { return m_saveButton; }
    CollectionView *collectionView() const { return m_collectionView; }
    const QList<Channels> &listData() const { return m_listData; }

    // The scene's actions.
    void skip();
    void save();
    void clickHead();
    void changePortrait();

    // Caches/"portraitImage.archiver": a keyed archive of the picture.
    static QString portraitArchivePath();
    // Archives the picture there; false when it could not be written.
    static bool writePortraitImage(const QImage &image);
    // The picture archived there, or a null image.
    static QImage readPortraitImage();

    // The picker's answers.
    void imagePickerController(const QImage &picked);
    void imagePickerControllerDidCancel();

    // {"channelId": id} for each subscribed channel.
    QVariantList createChannelList();

    // The storyboard's segue of this scene: "guideToHomeSegue" presents the
    // home tree. False for an unknown identifier or a home that could not be
    // built.
    bool performSegueWithIdentifier(const QString &identifier);

    // The grid.
    int numberOfItemsInSection(CollectionView *collectionView, int section) override;
    CollectionViewCell *cellForItemAtIndexPath(CollectionView *collectionView, const IndexPath &path) override;
    QSizeF sizeForItemAtIndexPath(CollectionView *collectionView, const IndexPath &path) override;
    void didSelectItemAtIndexPath(CollectionView *collectionView, const IndexPath &path) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void layoutScene();
    // Stores a tile's flag off the main thread; flags of one channel land in
    // the order they were chosen.
    static void storeSubscription(int channelId, int isSubscribe);

    QPointer<TextField> m_userNameTextField;
    QPointer<TextField> m_signatureTextField;
    QPointer<ImageView> m_portraitImageView;
    QPointer<QPushButton> m_portraitButton;
    QPointer<QWidget> m_headView;
    QPointer<QLabel> m_channelsLabel;
    QPointer<QWidget> m_referenceView;
    QPointer<QPushButton> m_skipButton;
    QPointer<QPushButton> m_saveButton;
    QPointer<CollectionView> m_collectionView;
    QList<Channels> m_listData;
    std::unique_ptr<ChannelsHelper> m_channelsHelper;
    bool m_picking = false;
};
