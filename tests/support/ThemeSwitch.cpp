#include "support/ThemeSwitch.h"

#include "ui/theme/BSThemeManager.h"

#include <QTest>

bool lanyu::test::switchTheme(const QString &themeId)
{
    BSThemeManager::shareThemeManager()->changeTheme(themeId);
    return QTest::qWaitFor([&] { return BSThemeManager::shareThemeManager()->themeId() == themeId; }, 10000);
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
