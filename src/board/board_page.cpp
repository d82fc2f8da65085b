/*
 * Puts the page together as one string: a fixed head, then a table of the rows or a line for an
 * empty board, then a fixed foot. Rows come out in the order given, with the rank they carry;
 * nothing is sorted here. A name goes through utf8_name and then html_escaped before it enters the
 * markup. The styles stand in the page itself and it has no script, which fits the
 * Content-Security-Policy that the server sends with it.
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
<title>trench: the score board</title>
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
</style>
</head>
<body>
<main>
<header>
<h1>TRENCH</h1>
<p>the score board &middot; every score replayed from its tape</p>
<div class="trench"></div>
</header>
)";

// Closes the main, body and html elements that page_head leaves open, so the two must change
// together.
constexpr std::string_view page_foot =
    R"(<footer>Scores are the frames a flight lasted. Each one here was
flown again on the board from the keys of its tape.</footer>
</main>
</body>
</html>
)";

}  // namespace

std::string board_page(std::span<const BoardRow> rows, bool with_player) {
  std::string page(page_head);
  if (rows.empty()) {
    page += "<p class=\"empty\">No games yet: fly one and send its tape.</p>\n";
  } else {
    // The headings must match the cells below in number and order; the last one is empty because
    // its column holds the links. The style sheet also counts on this order: it picks out the rank
    // as the first cell and the link as the last.
    page +=
        "<table>\n<thead><tr><th>#</th><th>name</th><th class=\"score\">score</th><th>"
        "</th></tr></thead>\n<tbody>\n";
    for (const BoardRow& row : rows) {
      const std::string tape = "/api/tapes/" + std::to_string(row.tape);
      // For tape 42 the link is "/play/index.html?tape=/api/tapes/42" with the player and
      // "/api/tapes/42" without it. The path can stand in the query as it is, since slashes are
      // allowed there and the rest is letters and digits.
      const std::string link = with_player ? "/play/index.html?tape=" + tape : tape;
      // The highlight goes by rank and not by place on the page: ranks 1 to 3 get it, and rows
      // that began at rank 4 would show none.
      page += std::string(row.rank <= 3 ? "<tr class=\"top\">" : "<tr>") + "<td>" +
              std::to_string(row.rank) + "</td><td class=\"name\">" +
              html_escaped(utf8_name(row.name)) + "</td><td class=\"score\">" +
              std::to_string(row.score) + "</td><td><a href=\"" + html_escaped(link) + "\">" +
              (with_player ? "watch" : "tape") + "</a></td></tr>\n";
    }
    page += "</tbody>\n</table>\n";
  }
  // The foot is a string_view, which has to become a std::string before it can be joined with +.
  return page + std::string(page_foot);
}

}  // namespace board
