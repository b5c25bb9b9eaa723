#pragma once
// A PostgreSQL cluster of a test's own (scripts/pg-cluster), for the tests
// that stop and start its server (a lost connection): stopping it disturbs no
// other test running meanwhile on the shared cluster. Stopped and removed
// when the object goes.
#include "platform/db/Database.h"

#include <QString>

namespace kt7::test {

class OwnPgCluster {
public:
    OwnPgCluster();
    ~OwnPgCluster();
    OwnPgCluster(const OwnPgCluster&) = delete;
    OwnPgCluster& operator=(const OwnPgCluster&) = delete;

    // True when the cluster runs; otherwise log() says why not, as it says
    // why a halt or resume failed.
    bool ok() const { return !dir_.isEmpty() && port_ > 0 && !password_.isEmpty(); }
    const QString& log() const { return log_; }
    // A company database of that name on this cluster, as the test role.
    db::CompanyLocation location(const QString& databaseName) const;
    // Stops the server (its data kept), starts it again, or both.
    bool halt();
    bool resume();
    bool restart() { return halt() && resume(); }

private:
    bool call(const QString& function);
    QString dir_, password_, log_;
    int port_ = 0;
};

} // namespace kt7::test
