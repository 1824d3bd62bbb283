#pragma once

#include <QString>

#include <functional>

class ViewController;

// Screens by scene identifier. Every screen class registers a factory under
// its scene id (its class name) in a storyboard ("iPhone" unless told
// otherwise), so that screens are opened without including each other's
// headers:
//
//     LANYU_REGISTER_SCENE(DetailViewController)
//     auto *detail = Storyboard::instantiate("DetailViewController");
//
// An unknown id is logged as an error and gives null. The app opens screens
// through Scenes (Scenes.h), which makes them here.
class Storyboard
{
public:
    using Factory = std::function<ViewController *()>;
    static constexpr const char *Main = "iPhone";

    explicit Storyboard(const QString &name = QString::fromLatin1(Main))
        : m_name(name)
    {}
    static Storyboard storyboardWithName(const QString &name) { return Storyboard(name); }

    QString name() const { return m_name; }
    ViewController *instantiateViewControllerWithIdentifier(const QString &sceneId) const;
    bool contains(const QString &sceneId) const;

    static ViewController *instantiate(const QString &sceneId, const QString &storyboard = QString::fromLatin1(Main));
    // False (and a warning) when the id is taken already; the first factory stays.
    static bool registerScene(const QString &sceneId, const Factory &factory,
                              const QString &storyboard = QString::fromLatin1(Main));
    // Puts factory in place of the scene's (an empty one removes the scene)
    // and returns what was there, so that tests can stand in for screens of
    // other areas and put them back afterwards.
    static Factory replaceScene(const QString &sceneId, const Factory &factory,
                                const QString &storyboard = QString::fromLatin1(Main));

private:
    QString m_name;
};

#define LANYU_REGISTER_SCENE(Class)                                                                                    \
    static const bool lanyuSceneRegistered_##Class = ::Storyboard::registerScene(QStringLiteral(#Class), [] {          \
        return static_cast<::ViewController *>(new Class); /* NOLINT(bugprone-macro-parentheses): a type */            \
    });
