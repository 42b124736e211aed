// The child process of the register's tests: a second copy of the program that adds
// people, is killed while it writes, or runs as another user.
//   register_child add FILE PREFIX COUNT RELIST_EVERY DAY
//       adds PREFIX-0 ... under the list's item count as it stood when the names were
//       last read (every RELIST_EVERY additions), born 2000-01-DAY; prints "stored NAME"
//       after each addition that reported success.
//   register_child update FILE ENTRY     rewrites ENTRY's birth date with 2001-02-03
//   register_child addone FILE NAME      adds NAME at the end of the list
//   register_child serve FILE            runs "update ENTRY" and "addone NAME" read from
//       standard input, a line each, printing "ok" or the error after each, until its end
// Exit code 0 on success, 1 where the register reported failure, 2 for bad arguments.

#include "RegisterTesting.h"
#include "register/PersonRegister.h"
#include "register/SettingsFileStore.h"

#include <QCoreApplication>
#include <QFile>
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
    for (int i = 0; i < count; ++i) {
        // Reads between the writes, as the window does after each.
        if (i % relistEvery == 0)
            people.ReadNames();
        const QString name = prefix + QLatin1Char('-') + QString::number(i);
        if (!people.AddPerson(name, born)) {
            std::printf("failed %s\n", qPrintable(store.lastError()));
            return 1;
        }
        std::printf("stored %s\n", qPrintable(name));
        std::fflush(stdout);
    }
    return 0;
}

// "update ENTRY" or "addone NAME".
bool runCommand(PersonRegister &people, const QString &command, const QString &argument)
{
    if (command == QLatin1String("update"))
        return people.UpdateBirthDate(qint16(argument.toInt()), RegisterTesting::date(2001, 2, 3));
    return people.AddPerson(argument, RegisterTesting::date(2001, 2, 3));
}

int serve(PersonRegister &people, SettingsFileStore &store)
{
    std::printf("ready\n");
    std::fflush(stdout);
    QFile input;
    if (!input.open(stdin, QIODevice::ReadOnly))
        return 1;
    for (QByteArray line; !(line = input.readLine()).isEmpty();) {
        const QString command = QString::fromUtf8(line.trimmed());
        const bool ok = runCommand(people, command.section(u' ', 0, 0), command.section(u' ', 1));
        std::printf("%s\n", ok ? "ok" : qPrintable(store.lastError()));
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
    SettingsFileStore store(args[1]);
    const Calendar calendar(RegisterTesting::clock(), RegisterTesting::locale());
    PersonRegister people(store, calendar);

    if (args[0] == QLatin1String("add"))
        return addMany(people, store, args);
    if (args[0] == QLatin1String("serve"))
        return serve(people, store);
    if ((args[0] != QLatin1String("update") && args[0] != QLatin1String("addone")) ||
        args.size() != 3)
        return 2;
    const bool ok = runCommand(people, args[0], args[2]);
    std::printf("%s\n", ok ? "ok" : qPrintable(store.lastError()));
    return ok ? 0 : 1;
}
