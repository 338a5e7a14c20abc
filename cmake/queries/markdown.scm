; Markdown's block structure, by the editor: the grammar's package has no
; highlight query of its own. Text inside paragraphs stays uncoloured.
(atx_heading) @markup.heading
(setext_heading) @markup.heading
(fenced_code_block) @markup.raw
(indented_code_block) @markup.raw
(info_string) @label
(block_quote) @comment
(thematic_break) @punctuation.special
(html_block) @tag
[
  (list_marker_dot)
  (list_marker_minus)
  (list_marker_parenthesis)
  (list_marker_plus)
  (list_marker_star)
] @punctuation.special
(link_reference_definition) @markup.link
