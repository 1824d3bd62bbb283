/*
 * The first-run guide screen: the reader sets a portrait, a nickname and a signature and picks
 * channels on a grid, then goes on to the home tree. loadView() builds the widgets and lays them
 * out. viewDidLoad() adds a waterfall grid, with this controller as its data source and delegate,
 * and fills m_listData from ChannelsHelper; the grid then calls the item-count, cell and size
 * methods. A tap flips a tile's mark, updates m_listData and queues a subscription write on the
 * global pool, where a shared table keeps each channel's last choice. Skip and save both reach the
 * home tree through performSegueWithIdentifier(), and save writes the user record first.
 */
#include "app/GuideSettingViewController.h"

#include "app/AppDelegate.h"
#include "platform/core/Dispatch.h"
#include "platform/core/KeyedArchive.h"
#include "platform/core/Log.h"
#include "platform/core/Sandbox.h"
#include "platform/widgets/ImageView.h"
#include "platform/widgets/Images.h"
#include "platform/widgets/NavigationController.h"
#include "platform/widgets/Storyboard.h"
#include "platform/widgets/TextInputs.h"
#include "store/UserInfo.h"
#include "ui/Labels.h"

#include <QBuffer>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QHash>
#include <QImageReader>
#include <QMouseEvent>
#include <QMutex>
#include <QPushButton>
#include <QStandardPaths>

LANYU_REGISTER_SCENE(GuideSettingViewController)

namespace {

const QColor GridBackground(252, 252, 252);
const QColor SelectedName(229, 142, 122);
const QColor PlainName(124, 116, 109);
// Our own texts beside them, a shade darker to read at 4.5:1 on the grid's
// white: the captions, and the coral of the buttons (their titles on white,
// and white on it).
const QColor CaptionGrey(110, 103, 97);
const QColor ButtonCoral(184, 82, 62);
const QColor FieldText(51, 51, 51);
const QColor FieldPlaceholder(140, 140, 140);
// The logo's side in points; the tile's layout places the round logo and its mark from this and
// MarkSize.
constexpr int LogoSize = 50;
constexpr int MarkSize = 20;
constexpr int PortraitSize = 80;

// The phone's photo picker, on a desktop: a file dialog for one picture.
void pickWithFileDialog(QWidget *parent, const std::function<void(const QImage &)> &picked,
                        const std::function<void()> &cancelled)
{
    // The dialog belongs to the parent widget and deletes itself on close. open() does not block,
    // so the result arrives only through the two connections below.
    auto *dialog = new QFileDialog(parent, QStringLiteral("选择头像"),
                                   QStandardPaths::writableLocation(QStandardPaths::PicturesLocation),
                                   QStringLiteral("图片 (*.png *.jpg *.jpeg *.bmp *.gif *.webp)"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    // Shared by both handlers so each dialog ends in exactly one callback. This relies on
    // fileSelected being emitted before finished: a chosen file sets the flag first, so finished
    // does not also report a cancel. An unreadable file calls cancelled itself.
    auto answered = std::make_shared<bool>(false);
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog, [picked, cancelled, answered](const QString &file) {
        *answered = true;
        QImageReader reader(file);
        // Applies the picture's stored orientation, so a rotated phone photo is read upright.
        reader.setAutoTransform(true);
        const QImage image = reader.read();
        if (image.isNull()) {
            LOG_WARN("the chosen portrait could not be read: {}", reader.errorString().toStdString());
            cancelled();
            return;
        }
        picked(image);
    });
    QObject::connect(dialog, &QFileDialog::finished, dialog, [cancelled, answered](int) {
        if (!*answered)
            cancelled();
        *answered = true;
    });
    dialog->open();
}

GuideSettingViewController::ImagePicker &imagePicker()
{
    // Holds the current picker for the whole process, starting as the file dialog;
    // setImagePicker() replaces it.
    static GuideSettingViewController::ImagePicker picker = pickWithFileDialog;
    return picker;
}

// The flags chosen last, per channel. A write takes the latest choice under
// the lock, so writes that run out of order on the pool still leave the
// row with the reader's last choice.
struct SubscriptionWrites
{
    QMutex mutex;
    // Channel id mapped to the flag last asked for; entries are added and updated but never
    // removed.
    QHash<int, int> wanted;
};
SubscriptionWrites &subscriptionWrites()
{
    static SubscriptionWrites writes;
    return writes;
}

} // namespace

// --- GuideChannelsCell -------------------------------------------------------

GuideChannelsCell::GuideChannelsCell(QWidget *parent)
    : CollectionViewCell(QString(), parent)
{
    setObjectName(QStringLiteral("GuideChannelsCell"));
    m_logoImageView = new ImageView(contentView());
    m_logoImageView->setObjectName(QStringLiteral("logoImageView"));
    m_logoImageView->setContentMode(ImageView::ContentMode::ScaleAspectFill);
    m_titleLabel =
        Labels::make(contentView(), "titleLabel", Labels::size(13).colour(CaptionGrey).align(Qt::AlignCenter));
    // The mark stays hidden until setIsSelect(true).
    m_selectedImage = new ImageView(Images::imageNamed(QStringLiteral("guide_channel_selected")), contentView());
    m_selectedImage->setObjectName(QStringLiteral("selectedImage"));
    m_selectedImage->hide();
}

GuideChannelsCell *GuideChannelsCell::loadFromNib()
{
    return new GuideChannelsCell;
}

void GuideChannelsCell::setIsSelect(bool select)
{
    m_isSelect = select;
    m_selectedImage->setVisible(select);
}

void GuideChannelsCell::resizeEvent(QResizeEvent *event)
{
    CollectionViewCell::resizeEvent(event);
    const int w = width();
    // Centres the logo. For example, with a width of 80, logoX is 15 and the logo covers x 15 to
    // 65. The mark sits at 15 + 50 - 20 + 4 = 49, y 2, over the logo's top-right corner and 4
    // points past its edge.
    const int logoX = (w - LogoSize) / 2;
    m_logoImageView->setGeometry(logoX, 4, LogoSize, LogoSize);
    // Half the side as the radius makes the logo round.
    m_logoImageView->setCornerRadius(LogoSize / 2.0);
    m_titleLabel->setGeometry(0, 58, w, 18);
    m_selectedImage->setGeometry(logoX + LogoSize - MarkSize + 4, 2, MarkSize, MarkSize);
}

// --- MCCollectionViewCell ----------------------------------------------------

MCCollectionViewCell::MCCollectionViewCell(QWidget *parent)
    : CollectionViewCell(QString(), parent)
{
    setObjectName(QStringLiteral("MCCollectionViewCell"));
    // Takes the fixed Height now and records it in m_height; the width is set later by whoever
    // places the cell.
    resize(width(), Height);
    m_height = Height;
    m_name = Labels::make(contentView(), "name", Labels::size(14).colour(PlainName).align(Qt::AlignCenter));
    m_selectedImage = new ImageView(contentView());
    m_selectedImage->setObjectName(QStringLiteral("selectedImage"));
    const QImage mark = Images::imageNamed(QStringLiteral("guide_channel_selected"));
    // Converting to grey drops the mark's transparency, so the alpha is copied back from the
    // original and its pixel ratio is kept. Unhighlighted, the cell shows the grey mark;
    // highlighted, it shows the coloured one.
    QImage dimmed = mark.convertToFormat(QImage::Format_Grayscale8).convertToFormat(QImage::Format_ARGB32);
    dimmed.setAlphaChannel(mark.convertToFormat(QImage::Format_Alpha8));
    dimmed.setDevicePixelRatio(mark.devicePixelRatio());
    m_selectedImage->setImage(dimmed);
    m_selectedImage->setHighlightedImage(mark);
    m_selectedImage->hide();
}

void MCCollectionViewCell::setIsSelect(bool select)
{
    m_isSelect = select;
    // Selection shows through the mark's highlight and the name's colour; whether the mark is
    // shown at all is up to setEdtting().
    m_selectedImage->setHighlighted(select);
    Labels::setTextColour(m_name, select ? SelectedName : PlainName);
}

void MCCollectionViewCell::setEdtting(bool editing)
{
    m_edtting = editing;
    m_selectedImage->setVisible(editing);
}

void MCCollectionViewCell::resizeEvent(QResizeEvent *event)
{
    CollectionViewCell::resizeEvent(event);
    // The name sits in a 24-point row centred vertically, whatever height the cell has.
    m_name->setGeometry(0, (height() - 24) / 2, width(), 24);
    m_selectedImage->setGeometry(width() - MarkSize - 2, 2, MarkSize, MarkSize);
}

// --- GuideSettingViewController ----------------------------------------------

GuideSettingViewController::GuideSettingViewController(QObject *parent)
    : ViewController(parent)
{}

GuideSettingViewController::~GuideSettingViewController()
{
    // The grid may outlive this screen for a moment inside a view tree
    // being torn down; it must not call back into it.
    if (m_collectionView) {
        m_collectionView->setDataSource(nullptr);
        m_collectionView->setDelegate(nullptr);
    }
}

GuideSettingViewController::ImagePicker GuideSettingViewController::setImagePicker(ImagePicker picker)
{
    // Returns the previous picker so a caller can put it back. A null picker restores the file
    // dialog rather than leaving none.
    ImagePicker previous = imagePicker();
    imagePicker() = picker ? std::move(picker) : ImagePicker(pickWithFileDialog);
    return previous;
}

void GuideSettingViewController::loadView()
{
    ViewController::loadView();
    QWidget *root = view();
    root->setObjectName(QStringLiteral("GuideSettingViewController"));

    // A tap on the head of the screen, outside the fields, ends the editing.
    m_headView = new QWidget(root);
    m_headView->setObjectName(QStringLiteral("headView"));
    // The filter turns a mouse release on the head into clickHead().
    m_headView->installEventFilter(this);

    m_portraitImageView = new ImageView(Images::imageNamed(QStringLiteral("sidebar_icon_login_head")), root);
    m_portraitImageView->setObjectName(QStringLiteral("portraitImageView"));
    m_portraitImageView->setContentMode(ImageView::ContentMode::ScaleAspectFill);
    m_portraitButton = new QPushButton(root);
    m_portraitButton->setObjectName(QStringLiteral("changePortraitButton"));
    m_portraitButton->setFlat(true);
    m_portraitButton->setCursor(Qt::PointingHandCursor);
    m_portraitButton->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; }"));
    // The button is flat and transparent and takes the image's geometry in layoutScene(), so a
    // click anywhere on the portrait opens the picker.
    connect(m_portraitButton, &QPushButton::clicked, this, [this] { changePortrait(); });

    // The text's colour goes through the palette: a style sheet's colour would
    // set the placeholder's too (half as strong), over the one given here.
    const QString fieldStyle = QStringLiteral("QLineEdit { background: #ffffff; border: 1px solid "
                                              "#dcdcdc; border-radius: 4px; padding: 0 8px; font-size: 15px; }");
    m_userNameTextField = new TextField(root);
    m_userNameTextField->setObjectName(QStringLiteral("userNameTextField"));
    m_userNameTextField->setPlaceholderText(QStringLiteral("昵称"));
    m_signatureTextField = new TextField(root);
    m_signatureTextField->setObjectName(QStringLiteral("signatureTextField"));
    m_signatureTextField->setPlaceholderText(QStringLiteral("个性签名"));
    for (TextField *field : {m_userNameTextField.data(), m_signatureTextField.data()}) {
        field->setStyleSheet(fieldStyle);
        QPalette palette = field->palette();
        palette.setColor(QPalette::Text, FieldText);
        field->setPalette(palette);
        // The placeholder gets its own colour through TextField, because the palette's Text role
        // covers only the typed text.
        field->setPlaceholderColor(FieldPlaceholder);
    }

    m_channelsLabel =
        Labels::make(root, "channelsLabel", Labels::size(14).colour(CaptionGrey), QStringLiteral("选择你感兴趣的频道"));

    m_referenceView = new QWidget(root);
    m_referenceView->setObjectName(QStringLiteral("referenceView"));

    // One template serves both buttons: skip is coral on white, save is white on coral. The
    // 21-pixel radius is half the 42-point height set in layoutScene(), which gives a pill shape.
    const QString buttonStyle = QStringLiteral("QPushButton { color: %1; background: %2; border: 1px solid %3; "
                                               "border-radius: 21px; font-size: 16px; }");
    m_skipButton = new QPushButton(QStringLiteral("跳过"), root);
    m_skipButton->setObjectName(QStringLiteral("skipButton"));
    m_skipButton->setStyleSheet(buttonStyle.arg(ButtonCoral.name(), QStringLiteral("#ffffff"), ButtonCoral.name()));
    connect(m_skipButton, &QPushButton::clicked, this, [this] { skip(); });
    m_saveButton = new QPushButton(QStringLiteral("完成"), root);
    m_saveButton->setObjectName(QStringLiteral("saveButton"));
    m_saveButton->setStyleSheet(buttonStyle.arg(QStringLiteral("#ffffff"), ButtonCoral.name(), ButtonCoral.name()));
    connect(m_saveButton, &QPushButton::clicked, this, [this] { save(); });

    // Watching the root lets every resize relay the screen through layoutScene().
    root->installEventFilter(this);
    layoutScene();
}

void GuideSettingViewController::layoutScene()
{
    // Does nothing before the view exists, so a resize seen before loading has no effect.
    QWidget *root = viewIfLoaded();
    if (!root)
        return;
    const int w = root->width();
    const int h = root->height();
    m_headView->setGeometry(0, 0, w, 250);
    m_portraitImageView->setGeometry((w - PortraitSize) / 2, 40, PortraitSize, PortraitSize);
    m_portraitButton->setGeometry(m_portraitImageView->geometry());
    m_userNameTextField->setGeometry(40, 136, w - 80, 36);
    m_signatureTextField->setGeometry(40, 182, w - 80, 36);
    m_channelsLabel->setGeometry(20, 228, w - 40, 22);
    // The grid area fills the space from y 256 down to 72 points above the bottom. On 375x667 that
    // gives 10, 256, 355 by 339, and buttons (375 - 60) / 2 = 157 wide at x 20 and x 198, both at
    // y 607.
    m_referenceView->setGeometry(10, 256, w - 20, h - 256 - 72);
    const int buttonWidth = (w - 60) / 2;
    m_skipButton->setGeometry(20, h - 60, buttonWidth, 42);
    m_saveButton->setGeometry(w - 20 - buttonWidth, h - 60, buttonWidth, 42);
    // The grid exists only from viewDidLoad(); until then, only the reference view marks its
    // place.
    if (m_collectionView)
        m_collectionView->setGeometry(m_referenceView->geometry());
}

void GuideSettingViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    // Created here for the grid's list; createChannelList() makes one itself if it is called
    // before this.
    m_channelsHelper = std::make_unique<ChannelsHelper>();

    // The fields answer "return" by ending the editing; the portrait is round.
    for (TextField *field : {m_userNameTextField.data(), m_signatureTextField.data()})
        connect(field, &QLineEdit::returnPressed, this, [this] { clickHead(); });
    // layoutScene() has already made the portrait PortraitSize wide, so the radius is 40 and the
    // image is round.
    m_portraitImageView->setCornerRadius(m_portraitImageView->width() / 2.0);

    auto *layout = new CollectionViewWaterfallLayout;
    layout->setColumnCount(ColumnCount); // in portrait and in landscape alike
    m_collectionView = new CollectionView(layout, view());
    m_collectionView->setObjectName(QStringLiteral("collectionView"));
    // Takes the reference view's current frame; later resizes reach the grid through
    // layoutScene().
    m_collectionView->setGeometry(m_referenceView->geometry());
    m_collectionView->setBackgroundColor(GridBackground);
    m_collectionView->setDataSource(this);
    m_collectionView->setDelegate(this);
    m_collectionView->show();

    // The list is read from the store on the UI thread before the first reload, so the grid's
    // first counts see it.
    m_listData = m_channelsHelper->listChannels();
    m_collectionView->reloadData();
}

bool GuideSettingViewController::eventFilter(QObject *watched, QEvent *event)
{
    // The event is always passed on to the base class, so neither case consumes it.
    if (watched == viewIfLoaded() && event->type() == QEvent::Resize)
        layoutScene();
    else if (watched == m_headView && event->type() == QEvent::MouseButtonRelease)
        clickHead();
    return ViewController::eventFilter(watched, event);
}

int GuideSettingViewController::numberOfItemsInSection(CollectionView *, int)
{
    // The grid has one section; every index path's row indexes m_listData.
    return int(m_listData.size());
}

CollectionViewCell *GuideSettingViewController::cellForItemAtIndexPath(CollectionView *, const IndexPath &path)
{
    const Channels &channel = m_listData.at(path.row);
    // Each call builds a new tile rather than reusing one, so a tile's mark always comes from
    // m_listData.
    GuideChannelsCell *cell = GuideChannelsCell::loadFromNib();
    cell->titleLabel()->setText(channel.name);
    cell->setIsSelect(channel.isSubscribe != 0);
    cell->setChannelsId(channel.id);
    // A bundled logo named from the id is tried first (channel 7 looks for "c7.jpg"); otherwise
    // the image is fetched from the channel's URL, with a loading picture shown meanwhile.
    const QImage logo = Images::imageNamed(QStringLiteral("c%1.jpg").arg(channel.id));
    if (!logo.isNull())
        cell->logoImageView()->setImage(logo);
    else
        cell->logoImageView()->setImageWithURL(QUrl(channel.imageUrl),
                                               Images::imageNamed(QStringLiteral("source_loading.jpg")));
    return cell;
}

QSizeF GuideSettingViewController::sizeForItemAtIndexPath(CollectionView *collectionView, const IndexPath &)
{
    auto *layout = static_cast<CollectionViewWaterfallLayout *>(collectionView->collectionViewLayout());
    // The width is the layout's column width, or 1 before the layout has worked one out, so an
    // item is never sized with zero width.
    return QSizeF(layout->itemWidth() > 0 ? layout->itemWidth() : 1, CellHeight);
}

void GuideSettingViewController::didSelectItemAtIndexPath(CollectionView *collectionView, const IndexPath &path)
{
    // When the grid gives no GuideChannelsCell for the path, neither the list nor the store
    // changes.
    auto *cell = qobject_cast<GuideChannelsCell *>(collectionView->cellForItemAtIndexPath(path));
    if (!cell)
        return;
    cell->setIsSelect(!cell->isSelect());
    const int flag = cell->isSelect() ? 1 : 0;
    // The list follows the tile, so a tile made again shows the choice.
    if (path.row >= 0 && path.row < m_listData.size())
        m_listData[path.row].isSubscribe = flag;
    // The tile and the list change at once; the store follows on the pool.
    storeSubscription(cell->channelsId(), flag);
}

void GuideSettingViewController::storeSubscription(int channelId, int isSubscribe)
{
    SubscriptionWrites &writes = subscriptionWrites();
    {
        QMutexLocker lock(&writes.mutex);
        // The choice is recorded before the task is queued, and the task reads the table when it
        // runs. Taps of on, off and on for one channel queue three tasks, and whichever order they
        // run in, the last to run writes 1. Holding the lock across the store write keeps the
        // writes one at a time.
        writes.wanted.insert(channelId, isSubscribe);
    }
    Dispatch::global([channelId] {
        SubscriptionWrites &writes = subscriptionWrites();
        QMutexLocker lock(&writes.mutex);
        // The entry always exists here, since it is inserted before the task is queued and never
        // removed.
        const int latest = writes.wanted.value(channelId);
        ChannelsHelper().updateIsSubscribeById(channelId, latest);
    });
}

void GuideSettingViewController::clickHead()
{
    // Clearing focus from both fields ends the editing. The guarded pointers may be null while the
    // screen is torn down, hence the check.
    for (TextField *field : {m_userNameTextField.data(), m_signatureTextField.data()})
        if (field)
            field->clearFocus();
}

void GuideSettingViewController::changePortrait()
{
    // Only one picker at a time; both callbacks clear the flag.
    if (m_picking)
        return;
    m_picking = true;
    // The guarded pointer lets a picker that answers after this screen is gone do nothing.
    QPointer<GuideSettingViewController> self(this);
    imagePicker()(
        view(),
        [self](const QImage &image) {
            if (self)
                self->imagePickerController(image);
        },
        [self] {
            if (self)
                self->imagePickerControllerDidCancel();
        });
}

void GuideSettingViewController::imagePickerController(const QImage &picked)
{
    m_picking = false;
    // A null image clears the busy flag and leaves the portrait as it is.
    if (picked.isNull())
        return;
    m_portraitImageView->setImage(picked);
    // The portrait shows at once; the PNG encoding and the file write run on the pool with a
    // by-value copy of the image.
    Dispatch::global([picked] { writePortraitImage(picked); });
}

void GuideSettingViewController::imagePickerControllerDidCancel()
{
    m_picking = false;
}

QString GuideSettingViewController::portraitArchivePath()
{
    // One fixed file in the caches folder, so each pick overwrites the last portrait.
    return QDir(Sandbox::cachesDirectory()).filePath(QStringLiteral("portraitImage.archiver"));
}

bool GuideSettingViewController::writePortraitImage(const QImage &image)
{
    QByteArray png;
    QBuffer buffer(&png);
    // Returns false without touching the file for a null image or a failed PNG encoding.
    if (image.isNull() || !buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
        return false;
    KeyedArchive coder;
    // The PNG bytes are stored under "root", the key readPortraitImage() decodes.
    coder.encodeObject(QStringLiteral("root"), png);
    return KeyedArchiver::archiveRootObject(coder, portraitArchivePath());
}

QImage GuideSettingViewController::readPortraitImage()
{
    // A missing or unreadable archive gives a null image.
    const std::optional<KeyedArchive> coder = KeyedArchiver::unarchiveObjectWithFile(portraitArchivePath());
    if (!coder)
        return {};
    return QImage::fromData(coder->decodeBytes(QStringLiteral("root")), "PNG");
}

void GuideSettingViewController::skip()
{
    LOG_INFO("skip");
    // Skip writes no user record; the channel choices were already stored tap by tap.
    performSegueWithIdentifier(QString::fromLatin1(HomeSegue));
}

void GuideSettingViewController::save()
{
    const QString name = m_userNameTextField->text();
    const QString signature = m_signatureTextField->text();
    // Read, change and write as one step: a sign-in writing its session
    // meanwhile is kept, and a first launch without a record gets one.
    UserInfo::updateUserInfo([&](UserInfo &record) {
        // An empty field falls back to its default, so the record never gets an empty name or
        // signature.
        record.userName = name.isEmpty() ? defaultUserName() : name;
        record.signature = signature.isEmpty() ? defaultSignature() : signature;
    });
    performSegueWithIdentifier(QString::fromLatin1(HomeSegue));
}

QVariantList GuideSettingViewController::createChannelList()
{
    // Reads from the store, not from m_listData, so it lists the subscriptions that have been
    // written: channels 2 and 5 give [{channelId: 2}, {channelId: 5}].
    if (!m_channelsHelper)
        m_channelsHelper = std::make_unique<ChannelsHelper>();
    QVariantList list;
    for (const Channels &channel : m_channelsHelper->listSubscribeChannels())
        list.append(QVariantMap{{QStringLiteral("channelId"), channel.id}});
    return list;
}

bool GuideSettingViewController::performSegueWithIdentifier(const QString &identifier)
{
    // Only the home segue exists; any other identifier is logged and nothing is shown.
    if (identifier != QLatin1String(HomeSegue)) {
        LOG_ERROR("the guide's set-up has no segue {}", identifier.toStdString());
        return false;
    }
    // Null is passed because this screen has no use for the centre stack.
    ViewController *home = AppDelegate::buildHomeTree(nullptr);
    if (!home)
        return false; // a missing scene was logged; the set-up stays
    present(home, true);
    return true;
}
