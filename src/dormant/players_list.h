#pragma once
// Who may use the multi-page stash's page buttons: a list of character names downloaded once per process
// from the HTTP resource "/players.txt" of the server the build names, and a check against the local text
// file "players.txt". The download runs on a thread of its own, started by the first lookup, so no frame
// or click of the game waits for the network; until it has finished the list reads as not loaded.
#include <windows.h>

#include <atomic>
#include <set>
#include <string>

// The build's server address ("http://host[:port]", CMake cache variable VELMORA_PLAYERS_SERVER), empty
// when the build names none: then there is no list to consult and every character may use the buttons.
extern const char* const PlayersListServer;

using PlayerNames = std::set<std::string>;

// Where one list comes from and how long the download may wait on the network.
struct PlayersListSource {
    std::string server;       // the address; the resource's path "/players.txt" is appended to it
    DWORD connectTimeoutMs;   // each connection attempt
    DWORD receiveTimeoutMs;   // each wait for the server's answer or for more of its body
    DWORD deadlineMs = 15000; // the whole download, however the server paces it
};

constexpr DWORD PlayersConnectTimeoutMs = 5000;
constexpr DWORD PlayersReceiveTimeoutMs = 10000;
// A larger body is cut here, at its last whole line: a wrong or hostile server must not make the game
// allocate without bound.
constexpr std::size_t PlayersBodyLimit = 1 << 20;

// One downloaded list: fetched at most once, on a thread started by the first lookup, and then kept.
struct DownloadedPlayers {
    explicit DownloadedPlayers(PlayersListSource from) : source(std::move(from)) {}
    ~DownloadedPlayers();
    DownloadedPlayers(const DownloadedPlayers&) = delete;
    DownloadedPlayers& operator=(const DownloadedPlayers&) = delete;

    const PlayersListSource source;
    std::atomic<LONG> started{0};                 // 1 once the one attempt is under way
    std::atomic<const PlayerNames*> names{nullptr};  // the finished list; null while not loaded
};

// The body of "/players.txt" on the source's server, or an empty text on failure (one error line on the
// standard error stream when the session or the URL cannot be opened, or the server answers with anything
// but a 2xx status: a redirect is not followed). Blocks until the transfer ends, never past the source's
// deadline; a body cut short (by the deadline, the limit, a close or a failed read before the announced
// length) keeps only its whole lines.
std::string DownloadPlayersText(const PlayersListSource& source);

// The names of a body: one per line-feed-ended line, trailing spaces, tabs, carriage returns and line
// feeds removed, duplicates collapsed (a blank line gives the empty name).
PlayerNames ParsePlayersText(const std::string& body);

// The list, or null while it is not loaded; the first call starts the one download of the process.
const PlayerNames* GetDownloadedPlayers(DownloadedPlayers& list);
const PlayerNames* GetDownloadedPlayers();  // the build's list

// Whether the name is on the list (exact byte-wise comparison); false while the list is not loaded.
bool IsListedPlayer(DownloadedPlayers& list, const char* name);

// The page buttons' gate: true for every character when the build names no server, otherwise whether
// the name is on the build's downloaded list.
bool IsDownloadedPlayer(const char* name);

// Whether the local player's name is a line (untrimmed) of "players.txt" in the current directory; false
// without a local player or without the file.
bool IsLocalPlayerEnabled();
