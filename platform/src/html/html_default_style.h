/*
 * Holds a CSS style sheet, as one string constant, that gives bare HTML elements their display
 * type, margins, fonts, list markers and link look.
 */
#pragma once
// How elements look before a page's own styles: blocks, headings, lists, tables and links.

namespace platform::html {

// Rule order matters, since of two equally specific rules the later one wins. The 40px side
// margins must follow the 1.12em margin shorthand, which would otherwise reset them to 0. Lists
// nested in lists drop their vertical margins through the more specific two-element selectors. An
// em margin is relative to the element's own font size: in a 16px parent, h2 becomes 24px with
// margins of 18px above and below. Only anchors with an href look like links.
inline constexpr const char kDefaultStyle[] = R"css(
html, address, blockquote, body, dd, div, dl, dt, fieldset, form, frame, frameset, h1, h2, h3, h4, h5,
h6, noframes, ol, p, ul, center, dir, hr, menu, pre, header, footer, nav, section, article, main,
aside { display: block; }
head, script, style, title, meta, link, noscript, template, iframe, object, embed { display: none; }
body { margin: 8px; }
h1 { font-size: 2em; margin: .67em 0; font-weight: bold; }
h2 { font-size: 1.5em; margin: .75em 0; font-weight: bold; }
h3 { font-size: 1.17em; margin: .83em 0; font-weight: bold; }
h4, p, blockquote, ul, fieldset, form, ol, dl, dir, menu { margin: 1.12em 0; }
h4 { font-weight: bold; }
h5 { font-size: .83em; margin: 1.5em 0; font-weight: bold; }
h6 { font-size: .75em; margin: 1.67em 0; font-weight: bold; }
b, strong, th { font-weight: bold; }
i, em, cite, var, address { font-style: italic; }
pre, tt, code, kbd, samp { font-family: monospace; }
pre { white-space: pre; }
big { font-size: 1.17em; }
small, sub, sup { font-size: .83em; }
sub { vertical-align: sub; }
sup { vertical-align: super; }
s, strike, del { text-decoration: line-through; }
u, ins { text-decoration: underline; }
center { text-align: center; }
blockquote { margin-left: 40px; margin-right: 40px; }
ol, ul, dir, menu, dd { margin-left: 40px; }
ol { list-style-type: decimal; }
ul { list-style-type: disc; }
li { display: list-item; }
ol ul, ul ol, ul ul, ol ol { margin-top: 0; margin-bottom: 0; }
hr { border: 1px inset; margin: 8px 0; }
a[href] { color: #0000EE; text-decoration: underline; cursor: pointer; }
img { display: inline-block; }
table { display: table; border-spacing: 2px; }
thead { display: table-header-group; }
tbody { display: table-row-group; }
tfoot { display: table-footer-group; }
tr { display: table-row; }
td, th { display: table-cell; padding: 1px; vertical-align: inherit; }
th { text-align: center; }
caption { display: table-caption; text-align: center; }
)css";

}  // namespace platform::html
