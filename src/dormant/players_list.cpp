// The players list: a download of "/players.txt" on a thread of its own, and the local "players.txt".
#include "dormant/players_list.h"

#include <share.h>
#include <wininet.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <sstream>

#include "host/d2client.h"

#ifndef VELMORA_PLAYERS_SERVER
#define VELMORA_PLAYERS_SERVER ""
#endif

const char* const PlayersListServer = VELMORA_PLAYERS_SERVER;

namespace {

// The build's own list, kept for the life of the library.
DownloadedPlayers BuildList({PlayersListServer, PlayersConnectTimeoutMs, PlayersReceiveTimeoutMs});

// The player's name at the start of its player data (UnitAny 0x14), at most 15 characters and a zero.
constexpr std::size_t PlayerDataOffset = 0x14;
constexpr std::size_t PlayerNameSize = 16;

void SetTimeout(HINTERNET handle, DWORD option, DWORD ms)
{
    InternetSetOptionA(handle, option, &ms, sizeof ms);
}

// The HTTP status of an opened URL; 0 when it has none (it always has one for an http:// address).
DWORD StatusOf(HINTERNET file)
{
    DWORD status = 0;
    DWORD size = sizeof status;
    if (!HttpQueryInfoA(file, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr)) {
        return 0;
    }
    return status;
}

struct DownloadJob {
    DownloadedPlayers* list;
    HMODULE pinned;  // this library, held loaded until the thread has finished
};

void Publish(DownloadedPlayers& list, PlayerNames names)
{
    list.names.store(new PlayerNames(std::move(names)), std::memory_order_release);
}

DWORD WINAPI DownloadThread(void* argument)
{
    DownloadJob job = *static_cast<DownloadJob*>(argument);
    delete static_cast<DownloadJob*>(argument);
    Publish(*job.list, ParsePlayersText(DownloadPlayersText(job.list->source)));
    FreeLibraryAndExitThread(job.pinned, 0);
}

void StartDownload(DownloadedPlayers& list)
{
    HMODULE self = nullptr;
    if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                            reinterpret_cast<LPCSTR>(&DownloadThread), &self)) {
        Publish(list, {});
        return;
    }
    auto* job = new DownloadJob{&list, self};
    HANDLE thread = CreateThread(nullptr, 0, DownloadThread, job, 0, nullptr);
    if (thread == nullptr) {
        // The one attempt of the process fails without reaching the server.
        delete job;
        FreeLibrary(self);
        Publish(list, {});
        return;
    }
    CloseHandle(thread);
}

}  // namespace

DownloadedPlayers::~DownloadedPlayers()
{
    delete names.exchange(nullptr);
}

namespace {

// What is left of the download's deadline, as a timeout for the next wait (at least 1 ms, and never more
// than that wait's own limit).
DWORD WaitWithin(DWORD started, DWORD deadlineMs, DWORD limitMs)
{
    const DWORD elapsed = GetTickCount() - started;
    const DWORD left = elapsed < deadlineMs ? deadlineMs - elapsed : 1;
    return left < limitMs ? left : limitMs;
}

// The length the server announced for the body; false when it announced none.
bool AnnouncedLength(HINTERNET file, DWORD* length)
{
    DWORD size = sizeof *length;
    return HttpQueryInfoA(file, HTTP_QUERY_CONTENT_LENGTH | HTTP_QUERY_FLAG_NUMBER, length, &size, nullptr) != 0;
}

}  // namespace

std::string DownloadPlayersText(const PlayersListSource& source)
{
    const DWORD started = GetTickCount();
    HINTERNET session = InternetOpenA("HTTP", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
    if (session == nullptr) {
        std::cerr << "Error al abrir la sesi\xF3n de internet." << std::endl;
        return {};
    }
    SetTimeout(session, INTERNET_OPTION_CONNECT_TIMEOUT, WaitWithin(started, source.deadlineMs, source.connectTimeoutMs));

    // The URL is opened through its parts, not in one call, so that the timeouts sit on the request
    // itself: an internet client may not carry the session's into a request that one call makes.
    std::string url = source.server;
    if (!url.empty() && url.back() == '/') {
        url.pop_back();
    }
    url += "/players.txt";
    char host[256] = {};
    char path[1024] = {};
    URL_COMPONENTSA parts = {};
    parts.dwStructSize = sizeof parts;
    parts.lpszHostName = host;
    parts.dwHostNameLength = sizeof host;
    parts.lpszUrlPath = path;
    parts.dwUrlPathLength = sizeof path;
    HINTERNET connection = nullptr;
    HINTERNET file = nullptr;
    if (InternetCrackUrlA(url.c_str(), 0, 0, &parts) &&
        (parts.nScheme == INTERNET_SCHEME_HTTP || parts.nScheme == INTERNET_SCHEME_HTTPS)) {
        connection = InternetConnectA(session, host, parts.nPort, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0);
    }
    if (connection != nullptr) {
        // A fresh download from the server, never a cached copy; a redirect is an answer that is no list
        // (followed, a server could send the download round in circles for ever).
        DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_AUTO_REDIRECT |
                      (parts.nScheme == INTERNET_SCHEME_HTTPS ? INTERNET_FLAG_SECURE : 0);
        file = HttpOpenRequestA(connection, "GET", path, nullptr, nullptr, nullptr, flags, 0);
    }
    if (file != nullptr) {
        const DWORD connectMs = WaitWithin(started, source.deadlineMs, source.connectTimeoutMs);
        SetTimeout(file, INTERNET_OPTION_CONNECT_TIMEOUT, connectMs);
        SetTimeout(file, INTERNET_OPTION_SEND_TIMEOUT, connectMs);
        SetTimeout(file, INTERNET_OPTION_RECEIVE_TIMEOUT, WaitWithin(started, source.deadlineMs, source.receiveTimeoutMs));
        // An error page (404, 500, ...) is no list: its lines must not become names.
        if (!HttpSendRequestA(file, nullptr, 0, nullptr, 0) || StatusOf(file) / 100 != 2) {
            InternetCloseHandle(file);
            file = nullptr;
        }
    }
    if (file == nullptr) {
        std::cerr << "Error al conectar con la URL." << std::endl;
        if (connection != nullptr) {
            InternetCloseHandle(connection);
        }
        InternetCloseHandle(session);
        return {};
    }

    // Each wait is for the bytes already on their way and never outlasts the deadline, so a server that
    // drips a byte at a time, or announces more than it sends, holds the download no longer than that.
    std::string result;
    char buffer[4096];
    DWORD announced = 0;
    const bool hasLength = AnnouncedLength(file, &announced);
    bool whole = false;  // the body ended where the server said it would
    while (result.size() < PlayersBodyLimit) {
        if (GetTickCount() - started >= source.deadlineMs) {
            break;
        }
        SetTimeout(file, INTERNET_OPTION_RECEIVE_TIMEOUT, WaitWithin(started, source.deadlineMs, source.receiveTimeoutMs));
        DWORD available = 0;
        if (!InternetQueryDataAvailable(file, &available, 0, 0)) {
            break;
        }
        DWORD bytesRead = 0;
        if (available == 0 || !InternetReadFile(file, buffer, available < sizeof buffer ? available : sizeof buffer,
                                                &bytesRead) || bytesRead == 0) {
            whole = available == 0 && (!hasLength || result.size() >= announced);
            break;
        }
        result.append(buffer, bytesRead);
    }
    if (result.size() >= PlayersBodyLimit) {
        result.resize(PlayersBodyLimit);
        whole = false;
    }
    if (!whole) {
        // Cut at the last whole line: a name cut short must not become a name of its own.
        const std::size_t lastLine = result.rfind('\n');
        result.resize(lastLine == std::string::npos ? 0 : lastLine + 1);
    }
    InternetCloseHandle(file);
    InternetCloseHandle(connection);
    InternetCloseHandle(session);
    return result;
}

PlayerNames ParsePlayersText(const std::string& body)
{
    PlayerNames names;
    std::istringstream stream(body);
    std::string line;
    while (std::getline(stream, line)) {
        line.erase(line.find_last_not_of(" \t\n\r") + 1);
        names.insert(line);
    }
    return names;
}

const PlayerNames* GetDownloadedPlayers(DownloadedPlayers& list)
{
    if (list.started.exchange(1) == 0) {
        StartDownload(list);
    }
    return list.names.load(std::memory_order_acquire);
}

const PlayerNames* GetDownloadedPlayers()
{
    return GetDownloadedPlayers(BuildList);
}

bool IsListedPlayer(DownloadedPlayers& list, const char* name)
{
    const PlayerNames* names = GetDownloadedPlayers(list);
    return names != nullptr && name != nullptr && names->count(name) != 0;
}

bool IsDownloadedPlayer(const char* name)
{
    if (PlayersListServer[0] == '\0') {
        return true;
    }
    return IsListedPlayer(BuildList, name);
}

bool IsLocalPlayerEnabled()
{
    UnitAny* player = D2Client::ptPlayerClient != nullptr ? *D2Client::ptPlayerClient : nullptr;
    if (player == nullptr) {
        return false;
    }
    const char* data = RecordField<const char*>(player, PlayerDataOffset);
    if (data == nullptr) {
        return false;
    }
    std::string name(data, strnlen(data, PlayerNameSize));

    PlayerNames enabledPlayers;
    if (FILE* file = _fsopen("players.txt", "r", _SH_DENYNO)) {
        std::string line;
        for (int c; (c = std::fgetc(file)) != EOF;) {
            if (c == '\n') {
                enabledPlayers.insert(line);
                line.clear();
            } else {
                line.push_back(static_cast<char>(c));
            }
        }
        if (!line.empty()) {
            enabledPlayers.insert(line);
        }
        std::fclose(file);
    }
    return enabledPlayers.count(name) != 0;
}
