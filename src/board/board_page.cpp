/*
 * Builds the score board's web pages as strings. A page function assembles a body and hands it to
 * page(), which sets it between a fixed head, with the title filled in, and a fixed foot. Names
 * are turned into UTF-8 and then escaped for HTML, with percent-encoding in between where they go
 * into a path. The table period_tabs ties a period to its query parameter in both directions, so a
 * link written here can be read back by period_named. No state is kept between calls.
 */
#include "board/board_page.h"

#include "board/text.h"

namespace board {
namespace {

// The look of the game: a dark trench, the shield's green and the score's amber.
constexpr std::string_view page_head = R"(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>trench: @TITLE@</title>
<style>
  :root { color-scheme: dark; --ink: #e8e6df; --dim: #8c93a8; --amber: #ffb43b; --green: #39d98a;
          --wall: #2b3350; }
  * { box-sizing: border-box; }
  body { margin: 0; min-height: 100vh; font: 16px/1.45 "DejaVu Sans Mono", "Menlo", monospace;
         color: var(--ink);
         background: radial-gradient(ellipse at 50% -10%, #1d2748 0%, #0b0e1a 55%, #05060c 100%);
         background-attachment: fixed; }
  main { max-width: 46rem; margin: 0 auto; padding: 2.5rem 1rem 4rem; }
  header { text-align: center; margin-bottom: 2rem; }
  h1 { margin: 0; font-size: 2.6rem; letter-spacing: 0.5em; text-indent: 0.5em;
       color: var(--amber); text-shadow: 0 0 18px rgba(255, 180, 59, 0.45); }
  header p { margin: 0.4rem 0 0; color: var(--dim); }
  .trench { height: 1.2rem; margin: 1.2rem auto 0; width: 70%;
            background: linear-gradient(90deg, transparent, var(--wall) 20%, var(--green) 50%,
                        var(--wall) 80%, transparent);
            clip-path: polygon(0 0, 100% 0, 62% 100%, 38% 100%); opacity: 0.8; }
  table { width: 100%; border-collapse: separate; border-spacing: 0 0.3rem; }
  th { text-align: left; font-weight: normal; color: var(--dim); font-size: 0.8rem;
       text-transform: uppercase; letter-spacing: 0.15em; padding: 0 0.9rem; }
  td { padding: 0.55rem 0.9rem; background: rgba(43, 51, 80, 0.45); }
  td:first-child { border-radius: 0.4rem 0 0 0.4rem; color: var(--dim); width: 3.5rem;
                   text-align: right; }
  td:last-child { border-radius: 0 0.4rem 0.4rem 0; text-align: right; width: 6rem; }
  .name { white-space: pre; overflow: hidden; text-overflow: ellipsis; max-width: 18rem; }
  .score { color: var(--amber); font-weight: bold; text-align: right; }
  tr.top td { background: rgba(57, 217, 138, 0.14); }
  tr.top td:first-child { color: var(--green); }
  a { color: var(--green); text-decoration: none; }
  a:hover, a:focus { text-decoration: underline; }
  .empty { text-align: center; color: var(--dim); padding: 3rem 0; }
  footer { margin-top: 2.5rem; text-align: center; color: var(--dim); font-size: 0.85rem; }
  nav.tabs { display: flex; justify-content: center; gap: 0.5rem; margin-bottom: 1.2rem; }
  nav.tabs a { padding: 0.35rem 0.9rem; border-radius: 1rem; border: 1px solid var(--wall); }
  nav.tabs a[aria-current] { background: var(--green); color: #05060c; border-color: var(--green); }
  .pager { display: flex; justify-content: space-between; margin-top: 1rem; }
  .when { color: var(--dim); font-size: 0.85rem; white-space: nowrap; }
  h2 { color: var(--amber); font-weight: normal; text-align: center; white-space: pre; }
  h3 { color: var(--dim); font-weight: normal; text-transform: uppercase; letter-spacing: 0.15em;
       font-size: 0.85rem; margin: 2rem 0 0.5rem; }
  dl.game { display: grid; grid-template-columns: max-content 1fr; gap: 0.5rem 1.5rem;
            background: rgba(43, 51, 80, 0.45); border-radius: 0.4rem; padding: 1rem 1.5rem; }
  dl.game dt { color: var(--dim); }
  dl.game dd { margin: 0; }
  .actions { display: flex; gap: 1.5rem; justify-content: center; margin-top: 1.5rem; }
</style>
<script src="/board.js" defer></script>
</head>
<body>
<main>
<header>
<h1><a href="/" style="color: inherit">TRENCH</a></h1>
<p>the score board &middot; every score replayed from its tape</p>
<div class="trench"></div>
</header>
)";

// Closes the main, body and html elements that page_head leaves open, so the two must change
// together.
constexpr std::string_view page_foot =
    R"(<footer>Scores are the frames a flight lasted. Each one here was
flown again on the board from the keys of its tape; a flight belongs to whoever sent it
first. Times are in your time zone (in UTC without JavaScript).</footer>
</main>
</body>
</html>
)";

// The parameter goes into links and is matched exactly, so changing it breaks links already given
// out; the label is only shown and can be reworded freely.
struct PeriodTab {
  Period period;
  std::string_view parameter;
  std::string_view label;
};
// The order of the rows is the order of the tabs on the page.
constexpr PeriodTab period_tabs[] = {
    {Period::day, "day", "today"},
    {Period::week, "week", "this week"},
    {Period::all, "all", "all time"},
};

// The title is passed in plain and escaped here, but the body goes in as it is, so callers must
// have escaped every name in it.
std::string page(std::string_view title, const std::string& body) {
  std::string text(page_head);
  // The 7 is the length of the marker, which page_head must contain: replace throws when find
  // gives npos. Filling it in before the body is added keeps the search to the head.
  text.replace(text.find("@TITLE@"), 7, html_escaped(title));
  return text + body + std::string(page_foot);
}

// 2026-12-26 09:45 UTC, for the reader's script to put in their own time zone.
std::string time_element(std::int64_t ms) {
  // From 2026-12-26T09:45:40.123Z the first 10 characters are the date, and 5 from index 11, past
  // the T, are 09:45. The full value stays in the datetime attribute, where the script reads it.
  const std::string utc = utc_time(ms);
  return "<time datetime=\"" + utc + "\">" + utc.substr(0, 10) + " " + utc.substr(11, 5) +
         " UTC</time>";
}

std::string shown_name(std::string_view name) { return html_escaped(utf8_name(name)); }

// Without the leading /players/: the name as it is shown, percent-encoded.
std::string player_path(std::string_view name) { return url_escaped(utf8_name(name)); }

// For tape 7 this gives /play/index.html?tape=/api/tapes/7 with the player and /api/tapes/7
// without. The result is not HTML-escaped; callers do that as they put it into an attribute.
std::string watch_link(const BoardRow& row, bool with_player) {
  const std::string tape = "/api/tapes/" + std::to_string(row.tape);
  return with_player ? "/play/index.html?tape=" + tape : tape;
}

// One table of games: rank, name (the player's page), score (the game's page), when, watch.
std::string games_table(std::span<const BoardRow> rows, bool with_player) {
  // The fifth heading is empty because its column holds only the link. Without rows the result is
  // a table with headings alone, so callers test for an empty list first.
  std::string table =
      "<table>\n<thead><tr><th>#</th><th>name</th><th class=\"score\">score</th>"
      "<th>flown</th><th></th></tr></thead>\n<tbody>\n";
  for (const BoardRow& row : rows) {
    const std::string game = "/games/" + std::to_string(row.id);
    // The highlight goes by the game's own rank, not by its place in this table, so a later page
    // or a player's list marks a game only if its rank is 3 or better.
    table += std::string(row.rank <= 3 ? "<tr class=\"top\">" : "<tr>") + "<td>" +
             std::to_string(row.rank) + "</td><td class=\"name\"><a href=\"/players/" +
             html_escaped(player_path(row.name)) + "\">" + shown_name(row.name) +
             "</a></td><td class=\"score\"><a href=\"" + game + "\">" + std::to_string(row.score) +
             "</a></td><td class=\"when\">" + time_element(row.submitted_ms) +
             "</td><td><a href=\"" + html_escaped(watch_link(row, with_player)) + "\">" +
             (with_player ? "watch" : "tape") + "</a></td></tr>\n";
  }
  return table + "</tbody>\n</table>\n";
}

}  // namespace

std::string_view period_parameter(Period period) {
  for (const PeriodTab& tab : period_tabs) {
    if (tab.period == period) return tab.parameter;
  }
  // Reached only for a period without a row in period_tabs; its links then lead to the board of
  // all time.
  return "all";
}

std::optional<Period> period_named(std::string_view parameter) {
  for (const PeriodTab& tab : period_tabs) {
    if (tab.parameter == parameter) return tab.period;
  }
  // The match is exact, so "Day" or an empty parameter ends here, and the caller decides what an
  // unknown period means.
  return std::nullopt;
}

std::string board_page(const BoardPageView& view, bool with_player) {
  std::string body = "<nav class=\"tabs\">";
  for (const PeriodTab& tab : period_tabs) {
    // A tab's link carries neither a limit nor a position, so a change of period starts again at
    // the top. The style sheet picks out the current tab by aria-current, so without it the tab
    // would lose its colour as well.
    body += "<a href=\"/?period=" + std::string(tab.parameter) + "\"" +
            (tab.period == view.period ? " aria-current=\"page\"" : "") + ">" +
            std::string(tab.label) + "</a>";
  }
  body += "</nav>\n";
  // An empty first page means that the period has no games; an empty later one means that the
  // reader has gone past the last game.
  if (view.rows.empty()) {
    body += view.first_page ? "<p class=\"empty\">No games yet: fly one and send its tape.</p>\n"
                            : "<p class=\"empty\">No more games.</p>\n";
  } else {
    body += games_table(view.rows, with_player);
  }
  std::string period = "/?period=" + std::string(period_parameter(view.period));
  // A limit other than page_rows is carried along, so that the pager's links keep the reader's
  // page size. The ampersand is written as an entity because the string goes straight into an
  // attribute.
  if (view.limit != page_rows) period += "&amp;limit=" + std::to_string(view.limit);
  // Both spans are written even when empty: the pager spreads its children apart, and with one
  // child alone the link to the next games would move to the left edge.
  body += "<p class=\"pager\"><span>";
  if (!view.first_page) body += "<a href=\"" + period + "\">&larr; the best</a>";
  body += "</span><span>";
  // The test for rows guards back(), which is undefined on an empty list.
  if (view.more && !view.rows.empty()) {
    const BoardRow& last = view.rows.back();
    // The next page is asked for by the last game shown, not by a page number: score 1200 and id
    // 57 give after=1200,57. The id tells games with equal scores apart. The count in the link is
    // this page's size, so the last page may hold fewer.
    body += "<a rel=\"next\" href=\"" + period + "&amp;after=" + std::to_string(last.score) + "," +
            std::to_string(last.id) + "\">the next " + std::to_string(view.rows.size()) +
            " &rarr;</a>";
  }
  body += "</span></p>\n";
  return page("the score board", body);
}

std::string game_page(const BoardRow& game, bool with_player) {
  const std::string tape = "/api/tapes/" + std::to_string(game.tape);
  std::string body = "<h2>" + shown_name(game.name) + "</h2>\n<dl class=\"game\">";
  // The score class aligns to the right for the tables, so the inline style puts the number back
  // beside its heading.
  body += "<dt>score</dt><dd class=\"score\" style=\"text-align: left\">" +
          std::to_string(game.score) + "</dd>";
  body += "<dt>rank</dt><dd>" + std::to_string(game.rank) + " of all time</dd>";
  body += "<dt>flown</dt><dd>" + time_element(game.submitted_ms) + "</dd>";
  body += "<dt>player</dt><dd class=\"name\"><a href=\"/players/" +
          html_escaped(player_path(game.name)) + "\">" + shown_name(game.name) + "</a></dd>";
  body += "</dl>\n<p class=\"actions\">";
  // Left out without a player, when watch_link would only give the address of the tape, which the
  // download link has already.
  if (with_player) body += "<a href=\"" + html_escaped(watch_link(game, true)) + "\">watch</a>";
  body += "<a href=\"" + tape + "\" download=\"game-" + std::to_string(game.id) +
          ".tape\">download the tape</a></p>\n";
  return page("game " + std::to_string(game.id), body);
}

std::string player_page(std::string_view name, const PlayerGames& games, bool with_player) {
  std::string body = "<h2>" + shown_name(name) + "</h2>\n";
  // The best games alone decide whether the name has a list; when there are none, the latest are
  // not looked at.
  if (games.best.empty()) {
    body += "<p class=\"empty\">No games flown first under this name.</p>\n";
  } else {
    body += "<h3>best games</h3>\n" + games_table(games.best, with_player);
    body += "<h3>latest games</h3>\n" + games_table(games.latest, with_player);
  }
  // The title is only converted, not escaped, because page() escapes it: with shown_name here, the
  // name A&B would be escaped twice and read A&amp;B in the title.
  return page(utf8_name(name), body);
}

// The view is of a string literal, so it stays valid for the whole run. The script looks for the
// elements of time_element once, so it must run after the document is parsed, hence the defer in
// page_head. A date that cannot be parsed keeps its UTC text; otherwise the UTC value moves to the
// tooltip.
std::string_view local_times_script() {
  return R"('use strict';
// The board's times in the reader's own time zone; without JavaScript they stay in UTC.
for (const time of document.querySelectorAll('time[datetime]')) {
  const when = new Date(time.getAttribute('datetime'));
  if (!Number.isNaN(when.getTime())) {
    time.textContent = when.toLocaleString(undefined, {dateStyle: 'medium', timeStyle: 'short'});
    time.title = time.getAttribute('datetime');
  }
}
)";
}

}  // namespace board
