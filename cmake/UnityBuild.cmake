# Unity builds: a library or test program compiles its sources in batches, so
# the headers they share (the standard library, Qt, GoogleTest, the platform
# layer) are parsed once a batch instead of once a file; that is most of the
# compile time. Files of one batch share one translation unit, so their
# anonymous namespaces merge; a file whose file-local names clash with a
# neighbour's is compiled alone (the list below) rather than renamed.

set(QUILLORY_UNITY_BATCH_SIZE 8 CACHE STRING "Sources compiled together in one unity batch")

# Files compiled on their own, relative to the source root, each with the
# file-local name another file of its target defines too (all files of such a
# name but one are listed: batches shift as files come and go, and a differing
# overload of the name could silently call the neighbour's).
set(QUILLORY_UNITY_SKIP
  SiteFTP/definitions/site_info_messaging_test.cpp       # Utf8
  SiteFTP/definitions/disconnect_sites_test.cpp          # Wide
  SiteFTP/transfer/agent_transfer_engine_test.cpp        # Wide
  SiteManager/drafts/new_pages.cpp                       # Succeeds
  SiteManager/locations/location_live_test.cpp           # fs
  SiteManager/locations/location_local_test.cpp          # fs
  SiteManager/locations/location_locks_test.cpp          # location_testing
  SiteManager/net_callback_test.cpp                      # netwait_testing
  SiteManager/net_perf_log.cpp                           # Run (the page model's, in a neighbour)
  SiteManager/site_manager.cpp                           # FolderURI
  SiteManager/site_manager_test.cpp                      # fs
  SiteManager/states/file_state_manager_slots.cpp        # Run (a neighbour's using-directive)
  SiteManager/temp_folder_test.cpp                       # fs
  engine/css/parsing/style_length_expression_test.cpp    # PrintTo
  engine/css/rules/style_edit_test.cpp                   # ParseRuleText
  engine/css/rules/style_set_test.cpp                    # Text
  engine/css/rules/style_sheet_test.cpp                  # PrintTo
  engine/css/rules/style_shorthand.cpp                   # Keyword
  engine/css/rules/style_value_test.cpp                  # PrintTo
  engine/css/sheets/style_operations.cpp                 # HasScheme
  engine/css/sheets/style_operations_test.cpp            # PathOf
  engine/css/sheets/style_sheet_file.cpp                 # HasScheme
  engine/css/tokens/style_tokenizer_test.cpp             # Case
  engine/document/commands/doc_copy.cpp                  # LineBreakMode
  engine/document/files/corvel_doc_history_counters_test.cpp # kInsertText
  engine/document/files/corvel_doc_undo.cpp              # IsInside
  engine/document/files/corvel_doc_undo_test.cpp         # kInsertText
  engine/document/rendering/rendering_mode.cpp           # LowerAscii
  engine/document/search/search_find_test.cpp            # Utf8
  engine/document/search/search_query_test.cpp           # Utf8
  engine/document/search/search_replace.cpp              # IsEmptyElement
  engine/document/source/corvel_doc_source_parse.cpp     # kHtmlPreferences
  engine/edit/commands/selection_command_test.cpp        # NoCss
  engine/edit/commands/selection_table_commands.cpp      # kOpcodeInsertColumns
  engine/edit/contexts/change_block_context.cpp          # IsAncestorOf
  engine/edit/contexts/delete_step_extent.cpp            # IsBlankTextRun
  engine/edit/contexts/list_result_adjust.cpp            # IsListItemTag
  engine/edit/paste/doc_paste.cpp                        # IsBlankText
  engine/edit/paste/evolver.cpp                          # AttributeOf
  engine/edit/paste/nesting_break.cpp                    # Self
  engine/edit/paste/selection_clipboard.cpp              # kOpcodeDelete
  engine/edit/paste/splice_range_context.cpp             # IsListItemTag
  engine/edit/paste/splice_source.cpp                    # CollectText
  engine/edit/tables/table_grid_sizes.cpp                # Collect
  engine/layout/boxes/view_item_box_place.cpp            # IsDataListTemplate
  engine/layout/lines/line_layouter_lines.cpp            # ItemAt
  engine/layout/objects/view_item_live_plugin.cpp        # kLinkedBorder
  engine/layout/paint/view_item_box_paint.cpp            # Side
  engine/layout/styles/display_class_test.cpp            # Style
  engine/layout/styles/view_cache.cpp                    # IsPositioned
  engine/markup/formatting/source_formatter.cpp          # IsInside
  engine/markup/parser/html_parser_fixtures_test.cpp     # kDuplicates
  engine/markup/rendering/render_dom_builder.cpp         # IsBlankText
  engine/markup/tags/tag_specification_reader_test.cpp   # MalformedCase
  engine/markup/writer/round_trip_test.cpp               # NodeOf
  engine/model/history/edit_history_test.cpp             # Dump
  engine/model/history/whitespace_fixup_test.cpp         # Page
  engine/model/names/attr_list_test.cpp                  # Text
  engine/model/names/internal_table.cpp                  # kGrowthSlots
  engine/model/names/tag_registry.cpp                    # Maps
  engine/model/positions/range_utilities_test.cpp        # Chars
  engine/model/positions/run_cursor_test.cpp             # At
  engine/model/positions/run_pos_test.cpp                # At
  engine/model/positions/run_range.cpp                   # HasInternal
  engine/model/positions/run_range_test.cpp              # At
  engine/model/runs/run_factory_test.cpp                 # Chars
  engine/model/runs/run_list_structure.cpp               # IsElementWithTag
  engine/model/runs/run_queries_test.cpp                 # Chars
  engine/model/runs/run_text_test.cpp                    # Chars
  engine/model/selection/rect_transformer.cpp            # Contains
  engine/model/selection/resize_rect.cpp                 # Contains
  engine/model/selection/selection_iterator_test.cpp     # At
  engine/model/selection/selection_manager_test.cpp      # StateData
  engine/model/selection/snap_drag_point.cpp             # Normalized
  engine/model/tag_rules/format_profile.cpp              # Count
  engine/model/tag_rules/html_tag_rules.cpp              # IsElement
  engine/model/tag_rules/html_tag_rules_test.cpp         # Ids
  engine/model/tag_rules/tag_format.cpp                  # Table
  engine/model/tag_rules/tag_rule_tables.cpp             # Table
  engine/tables/cells/table_state_hits.cpp               # Holds
  engine/tables/decorators/table_header_bar_paint.cpp    # kDestinationAndPattern
  engine/tables/layout_mode/table_cell_rect_manager.cpp  # Decimal
  engine/view/layers/layer_selection.cpp                 # Meets
  engine/view/selection/image_arrow_keys.cpp             # kVAlignTop (the image and table cell headers)
  engine/xml/xml_parser_manager_test.cpp                 # ChildrenOf
  extensions-ui/js_mfc_doc_test.cpp                      # Utf8
  foundation/config/config_file_test.cpp                 # ReadAll
  foundation/encodings/code_pages.cpp                    # kInterfaceLanguageText
  foundation/encodings/declared_encoding.cpp             # Lowered
  foundation/encodings/encoding_table_test.cpp           # LoadTestText
  foundation/files/folder_trees.cpp                      # kLongestPath
  foundation/files/tl_file_test.cpp                      # Path
  foundation/files/tl_file_wrapper_test.cpp              # Path
  foundation/markup_lexing/custom_tags.cpp               # Table
  foundation/markup_lexing/markup_tokenizer.cpp          # IsAsciiLetter
  foundation/neighbours/app_neighbours.cpp               # kInterfaceLanguageText
  foundation/strings/date_text.cpp                       # IsDigit
  foundation/strings/string_ids.cpp                      # TextLength
  foundation/strings/whitespace_text_test.cpp            # Items
  platform/base/collections/node_pool.cpp                # RoundUp
  platform/base/strings/tchar_funcs.cpp                  # Sign
  platform/fs/file_test.cpp                              # Win
  platform/fs/name_mapping.cpp                           # Upper
  platform/fs/native_path.cpp                            # Resolve
  platform/fs/win_path.cpp                               # IsDriveLetter
  platform/gdi/objects.cpp                               # Keep
  platform/gdi/regions.cpp                               # Keep
  platform/gdi/shapes.cpp                                # Line
  platform/image/png_loader.cpp                          # Decode
  platform/net/verir/ftp_channel_test.cpp                # ReadLocal
  platform/net/verir/lan_channel.cpp                     # kSecondsFrom1601To1970
  platform/net/verir/lan_channel_test.cpp                # ReadLocal
  platform/net/verir/sftp_channel_test.cpp               # fs
  platform/sys/process_test.cpp                          # Args
  platform/text/multibyte.cpp                            # IsUnicodeForm
  platform/win/input/cursor.cpp                          # Table
  platform/win/input/window_widget_test.cpp              # Recorder
  platform/win/messages/message_dispatch.cpp             # current
  platform/win/paint/non_client_test.cpp                 # Recorder
  platform/win/system/message_box.cpp                    # State
  platform/win/windows/window_state.cpp                  # IsAtomName
  platform/win/windows/window_table.cpp                  # Table
  platform/win/windows/window_test.cpp                   # Recorder
  script/api/application/application_commands.cpp        # kWorkspaceBrowse (the status bar's, beside the script workspace's)
  script/api/application/application_commands_test.cpp   # kWorkspaceBrowse (the status bar's, beside the script workspace's)
  script/api/editing/page_in_frame_test.cpp              # kWorkspaceBrowse (the status bar's, beside the script workspace's)
  script/api/views/program_view_slots.cpp                # kWorkspaceBrowse (the status bar's, beside the script workspace's)
  script/api/views/program_view_slots_test.cpp           # kWorkspaceBrowse (the status bar's, beside the script workspace's)
  script/commands/js_focus_restorer.cpp                  # S
  script/documents/document_scripts_test.cpp             # Text
  script/documents/script_files.cpp                      # FileTimeOf
  script/documents/script_files_test.cpp                 # Text
  script/extensions/extension_config_slots_test.cpp      # Text
  script/extensions/extension_info_test.cpp              # Text
  script/extensions/extension_libraries_test.cpp         # Text
  script/extensions/extension_values.cpp                 # CellOf
  script/http/http_settings.cpp                          # IsFolder
  script/nodes/element_queries_test.cpp                  # Text
  script/runtime/js_classes.cpp                          # kWindowClass
  script/runtime/js_strings.cpp                          # JSStringToCString
  script/runtime/script_host.cpp                         # S
  script/translators/translation_scope.cpp               # State
  script/translators/translation_scope_test.cpp          # Text
  script/translators/translators_test.cpp                # Text
  server/connect/wizard/protocol_page.cpp                # Text
  server/connect/wizard/role_page.cpp                    # SettingsOf
  shell/app/frames/document/frame_window_commands_test.cpp # SiteWindowDouble
  shell/dialogs/splash/splash_screen.cpp                 # Width, Height
  siteviews/files/commands/read_only_delete_question.cpp # kAnswerYesToAll (the yes-to-all dialog's, beside the transfer code's)
)

# quillory_unity(<target>): batches the target's sources, but for those listed
# above. Source properties belong to the folder that makes the target, so the
# list is applied in each such folder.
function(quillory_unity target)
  if(NOT QUILLORY_UNITY_BUILD)
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${QUILLORY_UNITY_BATCH_SIZE})
  # GCC takes a source included into a batch for a header and warns of every
  # class there that uses the file's anonymous namespace.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
  list(TRANSFORM QUILLORY_UNITY_SKIP PREPEND "${PROJECT_SOURCE_DIR}/" OUTPUT_VARIABLE alone)
  if(alone)
    set_source_files_properties(${alone} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
endfunction()
