#pragma once

#include <QString>
#include <QStringList>

// The colour-use keys of the theme colour files: one constant per key, each
// equal to its key text. Screens pass these to the BSThemeManager lookups
// (literal keys work too; a key the colour file lacks gives the fallbacks).
#define LANYU_THEME_COLOR_KEYS(X)                                                                                      \
    X(HomePage_list_bg)                                                                                                \
    X(HomePage_news_recommend_bg)                                                                                      \
    X(HomePage_news_live_bg)                                                                                           \
    X(HomePage_news_special_bg)                                                                                        \
    X(HomePage_switch_channel_textColor_nor)                                                                           \
    X(HomePage_switch_channel_textColor_pre)                                                                           \
    X(HomePage_switch_channel_bg)                                                                                      \
    X(HomePage_switch_channel_pre)                                                                                     \
    X(HomePage_news_title_textColor_nor)                                                                               \
    X(HomePage_news_time_textColor_nor)                                                                                \
    X(HomePage_news_recommend_textColor_nor)                                                                           \
    X(HomePage_news_special_textColor_nor)                                                                             \
    X(HomePage_news_live_textColor_nor)                                                                                \
    X(HomePage_news_div)                                                                                               \
    X(HomePage_news_tip_channel_textColor_nor)                                                                         \
    X(HomePage_news_tip_main_textColor_nor)                                                                            \
    X(HomePage_news_read_textColor)                                                                                    \
    X(Nav_title_textColor)                                                                                             \
    X(NewsContent_bg)                                                                                                  \
    X(NewsContent_div)                                                                                                 \
    X(NewsContent_play_textColor)                                                                                      \
    X(NewsContent_channel_textColor)                                                                                   \
    X(NewsContent_title_textColor)                                                                                     \
    X(NewsContent_source_textColor)                                                                                    \
    X(NewsContent_time_textColor)                                                                                      \
    X(NewsContent_body_textColor)                                                                                      \
    X(NewsContent_chain_bg)                                                                                            \
    X(NewsContent_chain_textColor)                                                                                     \
    X(NewsContent_like_bg)                                                                                             \
    X(NewsContent_like_textColor)                                                                                      \
    X(NewsContent_dislike_textColor)                                                                                   \
    X(NewsContent_share_pop_bg)                                                                                        \
    X(NewsContent_pop_bg)                                                                                              \
    X(NewsContent_pop_btn_outline_blue)                                                                                \
    X(NewsContent_pop_title_textColor)                                                                                 \
    X(NewsContent_pop_contents_textColor)                                                                              \
    X(NewsContent_pop_btn_blue_textColor)                                                                              \
    X(NewsContent_more_pop_bg)                                                                                         \
    X(NewsContent_read_textColor)                                                                                      \
    X(NewsContent_more_note_bg)                                                                                        \
    X(NewsContent_more_note_speak_off_textColor)                                                                       \
    X(NewsContent_more_note_speak_on_textColor)                                                                        \
    X(NewsContent_more_size_pop_bg)                                                                                    \
    X(BoardSide_mianlogin_btn_outline)                                                                                 \
    X(BoardSide_mianlogin_textColor)                                                                                   \
    X(BoardSide_money_bg)                                                                                              \
    X(BoardSide_textColor_nor)                                                                                         \
    X(BoardSide_settings_column_textColor_nor)                                                                         \
    X(BoardSide_settings_div)                                                                                          \
    X(BoardSide_settings_binding_btn)                                                                                  \
    X(BoardSide_settings_money_bg)                                                                                     \
    X(BoardSide_settings_username_textColor)                                                                           \
    X(BoardSide_settings_money_textColor)                                                                              \
    X(BoardSide_settings_tasktip_textColor)                                                                            \
    X(BoardSide_settings_logintip_textColor)                                                                           \
    X(BoardSide_settings_login_btn_outline)                                                                            \
    X(BoardSide_settings_login_textColor)                                                                              \
    X(BoardSide_settings_column_tip_textColor_nor)                                                                     \
    X(BoardSide_settings_binding_textColor_nor)                                                                        \
    X(BoardSide_download_channel_textColor_nor)                                                                        \
    X(BoardSide_download_percent_textColor_nor)                                                                        \
    X(BoardSide_download_levelbase)                                                                                    \
    X(BoardSide_download_level)                                                                                        \
    X(BoardSide_download_settings_textColor_nor)                                                                       \
    X(BoardSide_download_start_textColor_nor)                                                                          \
    X(BoardSide_download_div)                                                                                          \
    X(BoardSide_download_class_bg)                                                                                     \
    X(BoardSide_download_settings_btn_outline)                                                                         \
    X(BoardSide_download_start_btn_outline)                                                                            \
    X(BoardSide_downloadSettings_column_textColor_nor)                                                                 \
    X(BoardSide_downloadSettings_tip_textColor_nor)                                                                    \
    X(BoardSide_downloadSettings_div)                                                                                  \
    X(BoardSide_downloadSettings_switch_on)                                                                            \
    X(BoardSide_downloadSettings_btn_off_outline)                                                                      \
    X(BoardSide_downloadSettings_mode_all_textColor)                                                                   \
    X(BoardSide_downloadSettings_switch_off)                                                                           \
    X(BoardSide_history_newsTitle_textColor_nor)                                                                       \
    X(BoardSide_history_div)                                                                                           \
    X(BoardSide_note_newsTitle_textColor_nor)                                                                          \
    X(BoardSide_note_count_textColor_nor)                                                                              \
    X(BoardSide_note_newsTime_textColor_nor)                                                                           \
    X(BoardSide_note_myNote_newsTitle_textColor_nor)                                                                   \
    X(BoardSide_note_myNote_newsSummary_textColor_nor)                                                                 \
    X(BoardSide_note_myNote_time_textColor_nor)                                                                        \
    X(BoardSide_note_myNote_word_textColor_nor)                                                                        \
    X(BoardSide_note_myNote_speak_textColor_nor)                                                                       \
    X(BoardSide_note_timeclass_bg)                                                                                     \
    X(BoardSide_note_div)                                                                                              \
    X(BoardSide_note_myNote_news_bg)                                                                                   \
    X(BoardSide_collection_newsTitle_textColor_nor)                                                                    \
    X(BoardSide_collection_time_textColor_nor)                                                                         \
    X(BoardSide_late_div)                                                                                              \
    X(BoardSide_late_newsTitle_textColor_nor)                                                                          \
    X(BoardSide_late_time_textColor_nor)                                                                               \
    X(BoardSide_aboutUs_textColor_nor)                                                                                 \
    X(BoardSide_advice_word_textColor_nor)                                                                             \
    X(BoardSide_advice_send_textColor_nor)                                                                             \
    X(BoardSide_advice_content_bg)                                                                                     \
    X(BoardSide_advice_send_btn_outline)                                                                               \
    X(BoardSide_task_rule_taskprogress_textColor_nor)                                                                  \
    X(BoardSide_person_div)                                                                                            \
    X(BoardSide_person_column_textColor_nor)                                                                           \
    X(BoardSide_task_rule_column_textColor_nor)                                                                        \
    X(BoardSide_task_rule_progress_textColor_nor)                                                                      \
    X(BoardSide_task_rule_unit_textColor_nor)                                                                          \
    X(BoardSide_task_tip_word_textColor_nor)                                                                           \
    X(BoardSide_task_tip_count_textColor_nor)                                                                          \
    X(BoardSide_task_tip2_textColor_nor)                                                                               \
    X(BoardSide_task_div)                                                                                              \
    X(BoardSide_task_timeclass_bg)                                                                                     \
    X(BoardSide_task_btn_shopping_bg)                                                                                  \
    X(BoardSide_task_levelbase)                                                                                        \
    X(BoardSide_task_level)                                                                                            \
    X(BoardSide_tqbook_tab_on_outline)                                                                                 \
    X(BoardSide_tqbook_tab_on_textColor_nor)                                                                           \
    X(BoardSide_tqbook_tab_off_textColor_nor)                                                                          \
    X(BoardSide_tqbook__type_type_textColor_nor)                                                                       \
    X(BoardSide_tqbook_div)                                                                                            \
    X(BoardSide_tqbook__title_textColor_nor)                                                                           \
    X(BoardSide_tqbook__author_textColor_nor)                                                                          \
    X(BoardSide_tqbook__type_textColor_nor)                                                                            \
    X(BoardSide_login_username_textColor)                                                                              \
    X(BoardSide_login_password_textColor)                                                                              \
    X(BoardSide_login_username_filled_textColor)                                                                       \
    X(BoardSide_login_password_filled_textColor)                                                                       \
    X(BoardSide_login_btn_login_textColor)                                                                             \
    X(BoardSide_login_register_textColor)                                                                              \
    X(BoardSide_login_username_notfilled_textColor)                                                                    \
    X(BoardSide_login_password_notfilled_textColor)                                                                    \
    X(BoardSide_login_logintip_textColor)                                                                              \
    X(BoardSide_login_bg)                                                                                              \
    X(BoardSide_login_bg_outline)                                                                                      \
    X(BoardSide_login_div)                                                                                             \
    X(BoardSide_login_btn)                                                                                             \
    X(BoardSide_register_btn_outline)                                                                                  \
    X(BoardSide_register_username_textColor)                                                                           \
    X(BoardSide_register_username_notfilled_textColor)                                                                 \
    X(BoardSide_register_username_filled_textColor)                                                                    \
    X(BoardSide_register_btn_register_textColor)                                                                       \
    X(BoardSide_register_bg)                                                                                           \
    X(BoardSide_register_bg_outline)                                                                                   \
    X(BoardSide_register_register_btn)                                                                                 \
    X(tqbook_content_summary_textColor)                                                                                \
    X(tqbook_content_tab_class_textColor)                                                                              \
    X(tqbook_content_title_textColor)                                                                                  \
    X(tqbook_content_class_bg)                                                                                         \
    /* Our own keys: colours the phone app fixed for both themes, which the night theme lightens to be read */         \
    X(HomePage_news_hasRead_textColor)                                                                                 \
    X(BoardSide_aboutUs_tel_textColor)

// #key stringizes the argument. For example, X(NewsContent_bg) becomes inline const QString
// NewsContent_bg = QStringLiteral("NewsContent_bg");. Being inline (C++17), each constant is one
// object shared by every translation unit that includes this header.
#define LANYU_DECLARE_THEME_COLOR_KEY(key) inline const QString key = QStringLiteral(#key);
// Expands at global scope rather than inside the BSThemeColorKeys namespace, so every key is a
// global name. The helper macro is then undefined, while the list macro stays defined for other
// expansions.
LANYU_THEME_COLOR_KEYS(LANYU_DECLARE_THEME_COLOR_KEY)
#undef LANYU_DECLARE_THEME_COLOR_KEY

namespace BSThemeColorKeys {
// Every key above once, in declaration order.
const QStringList &all();
} // namespace BSThemeColorKeys
