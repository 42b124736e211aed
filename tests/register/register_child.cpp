// The child process of the register's tests: a second copy of the program that adds
// people, is killed while it writes, or runs as another user.
//   register_child add FILE PREFIX COUNT RELIST_EVERY DAY
//       adds PREFIX-0 ... under the list's item count as it stood when the names were
//       last read (every RELIST_EVERY additions), born 2000-01-DAY; prints "stored NAME"
//       after each addition that reported success.
//   register_child update FILE ENTRY     rewrites ENTRY's birth date with 2001-02-03
//   register_child addone FILE NAME      adds NAME at the end of the list
// Exit code 0 on success, 1 where the register reported failure, 2 for bad arguments.

#include "RegisterTesting.h"
#include "register/PersonRegister.h"
#include "register/SettingsFileStore.h"

#include <QCoreApplication>
#include <cstdio>

namespace {

int addMany(PersonRegister &people, SettingsFileStore &store, const QStringList &args)
{
    if (args.size() != 6)
        return 2;
    const QString prefix = args[2];
    const int count = args[3].toInt();
    const int relistEvery = qMax(1, args[4].toInt());
    const CalendarDate born = RegisterTesting::date(2000, 1, args[5].toInt());
    int listed = 0;
    for (int i = 0; i < count; ++i) {
        if (i % relistEvery == 0)
            listed = int(people.ReadNames().size());
        const QString name = prefix + QLatin1Char('-') + QString::number(i);
        if (!people.AddPerson(listed + i % relistEvery, name, born)) {
            std::printf("failed %s\n", qPrintable(store.lastError()));
            return 1;
        }
        std::printf("stored %s\n", qPrintable(name));
        std::fflush(stdout);
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 2)
        return 2;
    SettingsFileStore store(args[1], QStringLiteral("HTL2DB"));
    const Calendar calendar(RegisterTesting::clock(), RegisterTesting::locale());
    PersonRegister people(store, calendar);

    bool ok = false;
    if (args[0] == QLatin1String("add"))
        return addMany(people, store, args);
    if (args[0] == QLatin1String("update") && args.size() == 3)
        ok = people.UpdateBirthDate(qint16(args[2].toInt()), RegisterTesting::date(2001, 2, 3));
    else if (args[0] == QLatin1String("addone") && args.size() == 3)
        ok = people.AddPerson(int(people.ReadNames().size()), args[2],
                              RegisterTesting::date(2001, 2, 3));
    else
        return 2;
    std::printf("%s\n", ok ? "ok" : qPrintable(store.lastError()));
    return ok ? 0 : 1;
}
