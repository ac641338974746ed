#include "core/data/FbService.h"

#include "core/base/AppError.h"
#include "core/data/StatusFirebird.h"
#include "core/platform/SinalTermino.h"

#include <QStringList>

#include <ibase.h>

namespace {

const QString errorClass = QStringLiteral("EServiceError");

// A parameter block of the services API: tags followed by their values, numbers little-endian.
class Block {
public:
    Block& tag(char t) {
        bytes_.append(t);
        return *this;
    }
    // The attach block's texts carry a one-byte length.
    Block& shortText(char t, const QByteArray& value) {
        const QByteArray cut = value.left(255);
        bytes_.append(t).append(static_cast<char>(cut.size())).append(cut);
        return *this;
    }
    // A job's texts carry a two-byte length.
    Block& text(char t, const QByteArray& value) {
        const auto n = static_cast<quint16>(value.size());
        bytes_.append(t).append(static_cast<char>(n & 0xff)).append(static_cast<char>(n >> 8)).append(value);
        return *this;
    }
    Block& byte(char t, char value) {
        bytes_.append(t).append(value);
        return *this;
    }
    Block& number(char t, quint32 value) {
        bytes_.append(t);
        for (int i = 0; i < 4; ++i)
            bytes_.append(static_cast<char>((value >> (8 * i)) & 0xff));
        return *this;
    }
    const QByteArray& bytes() const { return bytes_; }
    unsigned short size() const { return static_cast<unsigned short>(bytes_.size()); }

private:
    QByteArray bytes_;
};

[[noreturn]] void raise(const ISC_STATUS* status) {
    throw AppError(StatusFirebird::texto(status), errorClass);
}

} // namespace

FbService::FbService(const ConnectionSettings& settings) {
    Block spb;
    spb.tag(isc_spb_version).tag(isc_spb_current_version);
    spb.shortText(isc_spb_user_name, settings.user.toUtf8());
    spb.shortText(isc_spb_password, settings.password.toUtf8());
    const QByteArray name = managerName(settings).toUtf8();
    ISC_STATUS_ARRAY status{};
    ISC_STATUS failed = 0;
    SinalTermino::preserva([&] {
        failed = isc_service_attach(status, static_cast<unsigned short>(name.size()), name.constData(),
                                    &handle_, spb.size(), spb.bytes().constData());
    });
    if (failed) {
        handle_ = 0;
        raise(status);
    }
}

FbService::~FbService() {
    ISC_STATUS_ARRAY ignored{};
    if (handle_)
        isc_service_detach(ignored, &handle_);
}

QString FbService::managerName(const ConnectionSettings& settings) {
    const QString server = settings.server.trimmed();
    if (server.isEmpty())
        return QStringLiteral("service_mgr");
    return server + QLatin1Char('/') + QString::number(settings.port) + QStringLiteral(":service_mgr");
}

void FbService::backup(const QString& database, const QString& file, const LineHandler& onLine) {
    // The server's own attachment for the job reads only: it need not pass the database's triggers,
    // and the commit trigger would take it for a client over the network without the session key.
    run(isc_action_svc_backup, isc_spb_bkp_no_garbage_collect | isc_spb_bkp_no_triggers, database, file,
        onLine, QStringLiteral("gbak:closing file, committing, and finishing"),
        QStringLiteral("O servidor não confirmou a conclusão do backup."));
}

void FbService::restore(const QString& file, const QString& database, const LineHandler& onLine) {
    run(isc_action_svc_restore, isc_spb_res_replace, database, file, onLine,
        QStringLiteral("gbak:finishing, closing, and going home"),
        QStringLiteral("O servidor não confirmou a conclusão da restauração."));
}

void FbService::shutdown(const QString& database) {
    shutdownMode(database, isc_spb_prp_force_shutdown);
}

void FbService::shutdownIfAlone(const QString& database) {
    // Waiting no time for the attachments to end: the shutdown fails at once when there are any.
    shutdownMode(database, isc_spb_prp_attachments_shutdown);
}

void FbService::shutdownMode(const QString& database, char how) {
    Block request;
    request.tag(isc_action_svc_properties).text(isc_spb_dbname, database.toUtf8());
    request.byte(isc_spb_prp_shutdown_mode, isc_spb_prp_sm_single).number(how, 0);
    changeMode(request.bytes());
}

void FbService::online(const QString& database) {
    Block request;
    request.tag(isc_action_svc_properties).text(isc_spb_dbname, database.toUtf8());
    request.byte(isc_spb_prp_online_mode, isc_spb_prp_sm_normal);
    changeMode(request.bytes());
}

void FbService::changeMode(const QByteArray& request) {
    start(request);
    // The change has no output; asking for it waits for the server to finish and brings its error.
    readOutput(QString(), {});
}

void FbService::run(char action, quint32 options, const QString& database, const QString& file,
                    const LineHandler& onLine, const QString& closingLine, const QString& unconfirmed) {
    Block request;
    request.tag(action);
    request.text(isc_spb_dbname, database.toUtf8());
    request.text(isc_spb_bkp_file, file.toUtf8());
    request.number(isc_spb_options, options);
    request.tag(isc_spb_verbose);
    start(request.bytes());
    // A job that ended without its closing line did not finish, even when the server reported no error.
    if (!readOutput(closingLine, onLine))
        throw AppError(unconfirmed, errorClass);
}

void FbService::start(const QByteArray& request) {
    ISC_STATUS_ARRAY status{};
    if (isc_service_start(status, &handle_, nullptr, static_cast<unsigned short>(request.size()),
                          request.constData()))
        raise(status);
}

bool FbService::readOutput(const QString& closingLine, const LineHandler& onLine) {
    // Output is asked for in chunks up to its end: an empty line in the output can then not be taken
    // for the end, as it would be when asking line by line. A chunk comes when it is full, so a small
    // one keeps the lines flowing to the caller. The job's error comes with the query that follows its
    // last output.
    const char item = isc_info_svc_to_eof;
    QByteArray buffer(4096, '\0');
    QByteArray pending;
    bool closed = false;
    const auto pass = [&](const QByteArray& raw) {
        QString line = QString::fromUtf8(raw);
        while (!line.isEmpty() && line.back().isSpace())
            line.chop(1);
        closed = closed || line.contains(closingLine);
        if (onLine)
            onLine(line);
    };
    for (;;) {
        ISC_STATUS_ARRAY status{};
        if (isc_service_query(status, &handle_, nullptr, 0, nullptr, 1, &item,
                              static_cast<unsigned short>(buffer.size()), buffer.data()))
            raise(status);
        const char* p = buffer.constData();
        if (*p != isc_info_svc_to_eof)
            break;
        const auto length = static_cast<unsigned short>(isc_vax_integer(p + 1, 2));
        if (length == 0)
            break;
        pending.append(p + 3, length);
        for (qsizetype end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
            pass(pending.left(end));
            pending.remove(0, end + 1);
        }
    }
    if (!pending.isEmpty())
        pass(pending);
    return closed;
}
