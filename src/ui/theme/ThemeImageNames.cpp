/*
 * Holds the fixed lists of image names the theme answers for and the check on them. all() gives
 * the names the night package must hold, dayOnly() the names asked for only in the day theme, and
 * isListed() tells whether a name is in either list. BSThemeManager::themeImageNamed calls
 * isListed on every request and only logs a warning for an unlisted name before loading it anyway,
 * so these lists decide warnings, not which image is found.
 */
#include "ui/theme/ThemeImageNames.h"

const QStringList &ThemeImageNames::all()
{
    // Built once on the first call (a function-local static, whose initialisation C++ makes
    // thread-safe) and returned by reference, so the list stays valid for the rest of the process.
    static const QStringList names{
        // Base screen and lists: bar, empty states.
        QStringLiteral("HomePage_nav_bg"),
        QStringLiteral("other_default_pic_nodate"),
        QStringLiteral("other_default_pic_collection"),
        QStringLiteral("other_default_pic_history"),
        QStringLiteral("other_default_pic_late"),
        QStringLiteral("other_default_pic_note"),
        // Topic page and day lists: fold arrows.
        QStringLiteral("theme_btn_shrink"),
        QStringLiteral("theme_btn_spread"),
        // Reading page: toolbar, title block, panels, note input.
        QStringLiteral("NewsContent_btn_comment"),
        QStringLiteral("NewsContent_btn_collect"),
        QStringLiteral("NewsContent_btn_collect_sel"),
        QStringLiteral("NewsContent_btn_share"),
        QStringLiteral("NewsContent_btn_more"),
        QStringLiteral("NewsContent_btn_weblike"),
        QStringLiteral("NewsContent_btn_weblike_sel"),
        QStringLiteral("NewsContent_btn_like"),
        QStringLiteral("NewsContent_btn_like_sel"),
        QStringLiteral("NewsContent_btn_dislike"),
        QStringLiteral("NewsContent_btn_dislike_sel"),
        QStringLiteral("NewsContent_btn_listen"),
        QStringLiteral("NewsContent_btn_textsize"),
        QStringLiteral("NewsContent_more_readlater"),
        QStringLiteral("NewsContent_more_readlater_sel"),
        QStringLiteral("NewsContent_more_note"),
        QStringLiteral("NewsContent_more_font"),
        QStringLiteral("NewsContent_tab_more_note_keyboard_nor"),
        QStringLiteral("NewsContent_tab_more_note_keyboard_pre"),
        QStringLiteral("NewsContent_tab_more_note_finish_nor"),
        QStringLiteral("NewsContent_tab_more_note_finish_pre"),
        QStringLiteral("NewsContent_tab_more_note_speak_nor"),
        QStringLiteral("NewsContent_tab_more_note_speak_pre"),
        // Share panel.
        QStringLiteral("share_icon_wechat_nor"),
        QStringLiteral("share_icon_friends_nor"),
        QStringLiteral("share_icon_weibo_nor"),
        QStringLiteral("share_icon_qzone_nor"),
        QStringLiteral("share_icon_qq_nor"),
        QStringLiteral("share_icon_mail_nor"),
        // Login page: platform row.
        QStringLiteral("BoardSide_loginPage_btn_weibo"),
        QStringLiteral("BoardSide_loginPage_btn_qq"),
        QStringLiteral("BoardSide_loginPage_btn_wechat"),
        // Library lists: delete-all button; read later: marker and reader bar.
        QStringLiteral("boardside_btn_delete"),
        QStringLiteral("BoardSide_late_p"),
        QStringLiteral("BoardSide_late_btn_pre"),
        QStringLiteral("BoardSide_late_btn_play"),
        QStringLiteral("BoardSide_late_btn_pause"),
        QStringLiteral("BoardSide_late_btn_next"),
        QStringLiteral("BoardSide_late_btn_stop"),
        // Notes.
        QStringLiteral("BoardSide_note_icon_mynote"),
        QStringLiteral("BoardSide_note_btn_speak_play"),
        QStringLiteral("article_comment_btn_speak_word_play"),
        QStringLiteral("article_comment_btn_speak_word_stop"),
        // Settings rows (their names come from the settings item list).
        QStringLiteral("BoardSide_settings_icon_download"),
        QStringLiteral("BoardSide_settings_icon_clear"),
        QStringLiteral("BoardSide_settings_icon_version"),
        QStringLiteral("BoardSide_settings_icon_feedback"),
        QStringLiteral("BoardSide_settings_icon_logout"),
        QStringLiteral("BoardSide_settings_icon_about"),
        // Theme chooser: the preview.
        QStringLiteral("theme_1"),
    };
    return names;
}

// Its one entry carries the ".png" suffix while the names in all() carry none; the match in
// isListed is on the whole text, so a request counts as listed only when spelled exactly this way.
const QStringList &ThemeImageNames::dayOnly()
{
    static const QStringList names{QStringLiteral("BoardSide_backGourndImage.png")};
    return names;
}

// Exact, case-sensitive match by linear search over both lists, run on every image request:
// "theme_1" is listed, "Theme_1" is not and only draws the warning.
bool ThemeImageNames::isListed(const QString &name)
{
    return all().contains(name) || dayOnly().contains(name);
}
