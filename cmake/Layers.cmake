# The table of layers the build checks (cmake/LayerCheck.cmake): lowest first, each with what it
# may use directly; a layer may use those and everything they may use. docs/architecture.md is
# the same table with the levels and the reasons. A layer's name is its folder unless FOLDERS says
# otherwise; a folder's subfolders are layers of their own where the table lists them.
include(LayerCheck)

brimzo_layer(engine/base
  TARGETS brimzo_engine_base)
brimzo_layer(server
  TARGETS brimzo_server_core brimzo-server)
brimzo_layer(tools/artwork
  TARGETS brimzo_artgen_lib brimzo_artgen brimzo_artwork)
brimzo_layer(engine/services
  TARGETS brimzo_engine_services brimzo_engine_jni
  USES engine/base)
brimzo_layer(src/play/rules
  TARGETS brimzo_rules
  GENERATED data/board_tables.h
  USES engine/base)
brimzo_layer(engine/render
  TARGETS brimzo_engine_image brimzo_engine_font brimzo_engine_render
  USES engine/services)
brimzo_layer(src/state
  TARGETS brimzo_state
  USES engine/services)
brimzo_layer(src/bridge/wrappers
  TARGETS brimzo_bridge
  USES engine/services)
brimzo_layer(src/ui/base
  TARGETS brimzo_ui_text brimzo_ui_sound brimzo_ui_achievement
  USES src/state src/bridge/wrappers)
brimzo_layer(engine/core
  FOLDERS engine/scene engine/action engine/director engine/input
  TARGETS brimzo_engine
  USES engine/render)
brimzo_layer(engine/render/gl
  TARGETS brimzo_engine_gl
  USES engine/render
  OPTION BRIMZO_BUILD_WINDOW)
brimzo_layer(engine/testing
  TARGETS brimzo_engine_testing
  USES engine/core)
brimzo_layer(engine/fx
  TARGETS brimzo_engine_fx
  USES engine/core)
brimzo_layer(engine/platform/desktop
  TARGETS brimzo_platform_desktop
  USES engine/core engine/render/gl
  OPTION BRIMZO_BUILD_WINDOW)
brimzo_layer(src/app/core
  TARGETS brimzo_app_core
  USES src/state engine/core)
brimzo_layer(src/ui/sprites
  TARGETS brimzo_ui_tables brimzo_ui_clip
  GENERATED data/ui/UiIds.h
  USES src/ui/base engine/core)
brimzo_layer(src/net
  TARGETS brimzo_net
  USES src/ui/base engine/core)
brimzo_layer(src/ui/loading
  TARGETS brimzo_ui_loading
  USES src/app/core)
brimzo_layer(src/bridge/pictures
  TARGETS brimzo_bridge_pictures
  USES src/ui/sprites)
brimzo_layer(src/play/parts
  TARGETS brimzo_play_parts
  USES src/play/rules src/app/core src/ui/sprites)
brimzo_layer(src/play/presentation
  TARGETS brimzo_play_presentation
  USES src/play/rules engine/fx src/ui/sprites)
brimzo_layer(src/bridge/calls
  TARGETS brimzo_bridge_calls
  USES src/ui/base src/ui/loading)
brimzo_layer(src/play/tutorial
  TARGETS brimzo_play_tutorial
  GENERATED data/tutorial_tables.h
  USES src/play/presentation)
brimzo_layer(src/ui/popup
  TARGETS brimzo_ui_popup
  USES src/ui/sprites src/bridge/calls)
brimzo_layer(src/net/game
  TARGETS brimzo_net_game
  USES src/net src/ui/popup)
brimzo_layer(src/play/scene
  TARGETS brimzo_play brimzo_play_scene_presentation
  USES src/net src/play/parts src/play/tutorial src/ui/popup)
brimzo_layer(src/ui/popups
  TARGETS brimzo_ui_popups
  USES src/net src/ui/popup)
brimzo_layer(src/scenes/common
  TARGETS brimzo_scenes_common
  USES src/net src/ui/popup)
brimzo_layer(src/scenes/title
  TARGETS brimzo_scene_title
  USES src/net src/ui/popup)
brimzo_layer(src/scenes/hub
  TARGETS brimzo_scene_hub
  USES src/play/rules src/ui/popups src/scenes/common)
brimzo_layer(src/scenes/shopresult
  TARGETS brimzo_scene_shopresult
  USES src/play/rules engine/fx src/ui/popups src/scenes/common)
brimzo_layer(src/app
  TARGETS brimzo_app
  USES src/bridge/pictures src/net/game src/play/scene src/scenes/title src/scenes/hub src/scenes/shopresult)
brimzo_layer(src/bridge/entry
  TARGETS brimzo_bridge_native brimzo_bridge_jni
  USES src/app)
brimzo_layer(apps/common
  TARGETS brimzo_runner_common
  USES server tools/artwork src/bridge/entry)
brimzo_layer(apps/headless
  TARGETS brimzo_headless_script brimzo-headless
  USES engine/testing apps/common)
brimzo_layer(apps/desktop
  TARGETS brimzo
  USES engine/platform/desktop apps/common
  OPTION BRIMZO_BUILD_WINDOW)
