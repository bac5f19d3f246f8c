// Takes the single-instance lock of the storage root given as its argument, says so on one line
// and runs until it is killed, reporting every activation request it receives.
#include "app/startup/single_instance_guard.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        return 2;
    }
    quillory::SingleInstanceGuard guard(QString::fromLocal8Bit(argv[1]));
    QTextStream out(stdout);
    QObject::connect(&guard, &quillory::SingleInstanceGuard::activationRequested,
                     [&out] { out << "activation requested" << Qt::endl; });
    if (guard.claim() != quillory::SingleInstanceGuard::Claim::acquired) {
        out << "not acquired" << Qt::endl;
        return 1;
    }
    out << "acquired" << Qt::endl;
    return QCoreApplication::exec();
}
