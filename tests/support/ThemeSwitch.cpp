#include "support/ThemeSwitch.h"

#include "ui/theme/BSThemeManager.h"

#include <QTest>

bool lanyu::test::switchTheme(const QString &themeId)
{
    BSThemeManager *theme = BSThemeManager::shareThemeManager();
    theme->changeTheme(themeId);
    // The night package is unpacked on first use; the switch is done when it is in.
    return QTest::qWaitFor([&] { return theme->themeId() == themeId && !theme->isUnpacking(); }, 30000);
}

void lanyu::test::addThemeRows()
{
    QTest::addColumn<QString>("theme");
    QTest::newRow("day") << QStringLiteral("0");
    QTest::newRow("night") << QStringLiteral("1");
}

QString lanyu::test::themeSuffix(const QString &themeId)
{
    return themeId == QLatin1String("0") ? QStringLiteral("_day") : QStringLiteral("_night");
}
