/*
 * Keeps the scene ids in one X-macro list, LANYU_SCENE_NAMES, which applies a per-entry macro X to
 * each id in turn; the comment lines inside it only group the entries. The namespace SceneName
 * expands that list twice. The first expansion gives one named QLatin1String constant per id. The
 * second gives the array all, which holds the same constants in list order, so code can use a
 * scene by name or walk every one of them. Adding a scene takes one X line, and both expansions
 * pick it up. Each id must be a valid C++ identifier, since it becomes a variable name as well as
 * its own text.
 */
#pragma once

#include <QLatin1String>

// Every scene id the app opens or registers, each written once. A scene's id
// is its class name (LANYU_REGISTER_SCENE spells it from the class), so a
// name here stays true only while its class registers under it: the scenes
// test checks that each one is.
#define LANYU_SCENE_NAMES(X)                                                                                           \
    /* app */                                                                                                          \
    X(GuideSettingViewController)                                                                                      \
    X(GuideViewController)                                                                                             \
    X(SourceListNavigationViewController)                                                                              \
    X(VqWelcomeViewControViewController)                                                                               \
    /* browsing */                                                                                                     \
    X(BSMenuViewController)                                                                                            \
    X(BooksCityViewCtr)                                                                                                \
    X(HomePageNewsListViewController)                                                                                  \
    X(HomePageWebViewController)                                                                                       \
    X(MainPagingViewController)                                                                                        \
    X(SUNSlideSwitchDemoViewController)                                                                                \
    X(SUNViewController)                                                                                               \
    /* reading */                                                                                                      \
    X(AdvertWebViewController)                                                                                         \
    X(DetailViewController)                                                                                            \
    X(MRScanWebViewController)                                                                                         \
    X(OriginalNavigationViewController)                                                                                \
    X(OriginalWebViewController)                                                                                       \
    /* personal: the reader's library */                                                                               \
    X(CollectTableViewController)                                                                                      \
    X(HistoryViewController)                                                                                           \
    X(NoteDetailTableViewController)                                                                                   \
    X(NoteListTableViewController)                                                                                     \
    X(ReadLaterTableViewController)                                                                                    \
    /* personal: offline download */                                                                                   \
    X(OfflineDownloadTableViewController)                                                                              \
    X(OfflineSettingTableViewController)                                                                               \
    /* ui: screens kept for trying the base classes out */                                                             \
    X(HomePageSubjectViewController)                                                                                   \
    X(MRBaseViewController)                                                                                            \
    X(TestViewController)                                                                                              \
    /* personal */                                                                                                     \
    X(BSIntegralViewController)                                                                                        \
    X(BSSystemLoginViewController)                                                                                     \
    X(BSSystemRegistViewController)                                                                                    \
    /* personal: about and feedback */                                                                                 \
    X(AboutViewController)                                                                                             \
    X(FeedbackViewController)                                                                                          \
    /* personal: the personal centre and the theme chooser */                                                          \
    X(BSChangeThemeViewController)                                                                                     \
    X(BSPersonalCenterViewController)                                                                                  \
    /* personal: settings */                                                                                           \
    X(VqSettingTableViewController)                                                                                    \
    /* the drawer home's two scenes, which no screen provides */                                                       \
    X(navigation)                                                                                                      \
    X(VqMenuViewController)

namespace SceneName {

// Turns one entry into a constant that is named after the id and whose text is the id itself,
// through the preprocessor's stringising. For example, X(DetailViewController) becomes inline
// constexpr QLatin1String DetailViewController{"DetailViewController"}, so
// SceneName::DetailViewController holds exactly that text and a misspelt name fails to compile.
// Because the constant is inline, it has one definition however many sources include the header.
// An id listed twice would define the same variable twice in the namespace and stop the build, so
// the list cannot hold duplicates.
#define LANYU_SCENE_NAME(id) inline constexpr QLatin1String id{#id};
// Applies that macro to every entry, from GuideSettingViewController down to VqMenuViewController,
// giving 36 constants, the drawer home's two scenes included; the group comments inside the list
// expand to nothing. The macro is undefined straight after so that the same name can be redefined
// to emit "id,". Under that definition the array below lists these same 36 constants in the same
// order as the X lines.
LANYU_SCENE_NAMES(LANYU_SCENE_NAME)
#undef LANYU_SCENE_NAME

#define LANYU_SCENE_NAME(id) id,
inline constexpr QLatin1String all[] = {LANYU_SCENE_NAMES(LANYU_SCENE_NAME)};
#undef LANYU_SCENE_NAME

} // namespace SceneName
