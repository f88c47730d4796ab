#include "app/portable/LocalSingleInstance.h"

#include "core/AppFolder.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

namespace {
const QByteArray activateRequest = QByteArrayLiteral("activate");
const QByteArray endRequest = QByteArrayLiteral("end");
// A request is one short line; anything longer is not from us.
constexpr qint64 maxRequestBytes = 256;
} // namespace

LocalSingleInstance::LocalSingleInstance(const QString& serverName, QObject* parent)
    : SingleInstance(serverName, parent)
{
}

LocalSingleInstance::~LocalSingleInstance() = default;

QString SingleInstance::defaultServerName()
{
    // Hashed so that any user or base name makes a short name that is valid as a pipe name
    // and as a file name.
    const QByteArray identity = (QDir::homePath() + QLatin1Char('\n') + AppFolder::baseName() +
                                 LocalSingleInstance::sessionScope())
                                    .toUtf8();
    const QByteArray hash = QCryptographicHash::hash(identity, QCryptographicHash::Sha1).toHex();
    return QStringLiteral("zentrivo-") + QString::fromLatin1(hash.left(20));
}

bool LocalSingleInstance::handOverToRunningInstance(int timeoutMs)
{
    if (serverName().isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(serverName());
    if (!socket.waitForConnected(timeoutMs))
        return false;
    // Connected means an instance is running (a server only this user may connect to); even
    // one too busy to read the request is running, so this one ends either way.
    letServerComeForward(socket);
    socket.write(activateRequest + '\n');
    socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(timeoutMs);
    return true;
}

bool LocalSingleInstance::listen()
{
    if (isListening())
        return true;
    if (serverName().isEmpty())
        return false;
    // The lock is held while the instance runs. A lock file whose instance is gone is taken
    // over; one whose instance runs is never, however old it is.
    auto claim = std::make_unique<QLockFile>(lockPath());
    claim->setStaleLockTime(0);
    if (!claim->tryLock(0))
        return false;
    auto server = new QLocalServer(this);
    // Only this user may ask the instance to come forward.
    server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server, &QLocalServer::newConnection, this, &LocalSingleInstance::acceptAll);
    // A crashed instance may have left its socket file (not on Windows, where pipes go with
    // their process).
    QLocalServer::removeServer(serverName());
    if (!server->listen(serverName())) {
        delete server;
        return false;
    }
    m_claim = std::move(claim);
    m_server = server;
    return true;
}

QString LocalSingleInstance::lockPath() const
{
    return QDir::tempPath() + QLatin1Char('/') + serverName() + QStringLiteral(".lock");
}

bool LocalSingleInstance::askRunningInstanceToEnd(int timeoutMs)
{
    if (serverName().isEmpty())
        return true;
    const QDeadlineTimer deadline(timeoutMs);
    {
        QLocalSocket socket;
        socket.connectToServer(serverName());
        if (!socket.waitForConnected(std::min(timeoutMs, 1000)))
            return !QLockFile(lockPath()).isLocked();
        socket.write(endRequest + '\n');
        socket.waitForBytesWritten(std::min(timeoutMs, 1000));
        socket.disconnectFromServer();
    }
    // The instance is gone once the lock it holds while it runs is free: the system lets go of
    // it only when the process has ended.
    QLockFile lock(lockPath());
    lock.setStaleLockTime(0);
    while (!lock.tryLock(0)) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(50);
    }
    lock.unlock();
    return true;
}

void LocalSingleInstance::acceptAll()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        const auto read = [this, socket] {
            while (socket->canReadLine()) {
                const QByteArray line = socket->readLine(maxRequestBytes).trimmed();
                if (line == activateRequest)
                    emit activationRequested();
                else if (line == endRequest)
                    emit endRequested();
            }
            if (socket->bytesAvailable() > maxRequestBytes)
                socket->abort();
        };
        connect(socket, &QLocalSocket::readyRead, this, read);
        // The new instance writes and leaves at once: read what it left first.
        connect(socket, &QLocalSocket::disconnected, this, [read, socket] {
            read();
            socket->deleteLater();
        });
        read();
    }
}

bool LocalSingleInstance::isListening() const
{
    return m_server != nullptr;
}
