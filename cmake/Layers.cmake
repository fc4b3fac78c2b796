# The table of layers the build checks (cmake/LayerCheck.cmake): lowest first, each with what it
# may use directly; a layer may use those and everything they may use. docs/architecture.md is
# the same table with the levels and the reasons. A layer's name is its folder unless FOLDERS says
# otherwise; a folder's subfolders are layers of their own where the table lists them.
include(LayerCheck)

# level 0: Ref and the autorelease pool, lists, geometry, log, clock, main-thread queue
brimzo_layer(engine/base
  TARGETS brimzo_engine_base)
# level 0-1: the development game server (library and brimzo-server)
brimzo_layer(server
  TARGETS brimzo_server_core brimzo-server)
# level 1: board, turn resolution, scoring, the rules bot
brimzo_layer(src/play/rules
  TARGETS brimzo_rules
  GENERATED data/board_tables.h
  USES engine/base)
# level 0-2: the placeholder-artwork generator and the build step that runs it
brimzo_layer(tools/artwork
  TARGETS brimzo_artgen_lib brimzo_artgen brimzo_artwork)
# level 1-2: settings, files, HTTP, audio interface, the Java-call seam and its JNI backend
brimzo_layer(engine/services
  TARGETS brimzo_engine_services brimzo_engine_jni
  USES engine/base)
# level 2: the global records and lists, persisted keys, catalogues
brimzo_layer(src/state
  TARGETS brimzo_state
  USES engine/services)
# level 2: the ANDROID_/FB_ signature wrappers, one per activity method, text formatting
brimzo_layer(src/bridge/wrappers
  TARGETS brimzo_bridge
  USES engine/services)
# level 2-3: image decoding, glyph rasterising, the renderer interface, recording backend, textures
brimzo_layer(engine/render
  TARGETS brimzo_engine_image brimzo_engine_font brimzo_engine_render
  USES engine/services)
# level 3: texts and languages, sound by id, achievements
brimzo_layer(src/ui/base
  TARGETS brimzo_ui_text brimzo_ui_sound brimzo_ui_achievement
  GENERATED data/texts/TextIds.h
  USES src/state src/bridge/wrappers src/play/rules)
# level 4: scene graph, actions, director, input (engine/scene, action, director, input)
brimzo_layer(engine/core
  FOLDERS engine/scene engine/action engine/director engine/input
  TARGETS brimzo_engine
  USES engine/render)
# level 4: the GL ES 2 backend of the renderer
brimzo_layer(engine/render/gl
  TARGETS brimzo_engine_gl
  USES engine/render
  OPTION BRIMZO_BUILD_WINDOW)
# level 5: the headless fixture: fixed frame time on the recording renderer
brimzo_layer(engine/testing
  TARGETS brimzo_engine_testing
  USES engine/core)
# level 5: particle systems, the animation-project player
brimzo_layer(engine/fx
  TARGETS brimzo_engine_fx
  USES engine/core)
# level 5: the SDL2 window, GL ES 2 context, events, SDL_mixer audio, the frame loop
brimzo_layer(engine/platform/desktop
  TARGETS brimzo_platform_desktop
  USES engine/core engine/render/gl
  OPTION BRIMZO_BUILD_WINDOW)
# level 5: screen fit, the scene switch, ending the process
brimzo_layer(src/app/core
  TARGETS brimzo_app_core
  USES src/state engine/core)
# level 5: UI ids, sheets and rectangles, number builders, clipping layer, background sprite
brimzo_layer(src/ui/sprites
  TARGETS brimzo_ui_tables brimzo_ui_clip
  GENERATED data/ui/UiIds.h
  USES src/ui/base engine/core)
# level 5: packet table, transport, request bodies, answer handling
brimzo_layer(src/net
  TARGETS brimzo_net
  USES src/ui/base engine/core)
# level 6: the loading overlay
brimzo_layer(src/ui/loading
  TARGETS brimzo_ui_loading
  USES src/app/core)
# level 6: friends' pictures: downloads, cache, pixels from the Java side
brimzo_layer(src/bridge/pictures
  TARGETS brimzo_bridge_pictures
  USES src/ui/sprites)
# level 6: back board and bonus time, HUD, background, pause menu, items
brimzo_layer(src/play/parts
  TARGETS brimzo_play_parts
  USES src/play/rules src/app/core src/ui/sprites)
# level 6: block pictures, board effects, score pop-ups
brimzo_layer(src/play/presentation
  TARGETS brimzo_play_presentation
  USES src/play/rules engine/fx src/ui/sprites)
# level 7: social network, guest-to-social switch, ads, store, alerts
brimzo_layer(src/bridge/calls
  TARGETS brimzo_bridge_calls
  USES src/ui/base src/ui/loading)
# level 7: the tutorial games and one-time messages
brimzo_layer(src/play/tutorial
  TARGETS brimzo_play_tutorial
  GENERATED data/tutorial_tables.h
  USES src/play/presentation)
# level 8: the popup framework and the common message popup
brimzo_layer(src/ui/popup
  TARGETS brimzo_ui_popup
  USES src/ui/sprites src/bridge/calls)
# level 9: the protocol wired to the overlay, popups, social calls and scene switch
brimzo_layer(src/net/game
  TARGETS brimzo_net_game
  USES src/net src/ui/popup)
# level 9: the options popup and the currency shops
brimzo_layer(src/ui/popups
  TARGETS brimzo_ui_popups
  USES src/net src/ui/popup)
# level 9: scroll layer, ranking rows, status displays, the hub's popups, a normal game's set-up
brimzo_layer(src/scenes/common
  TARGETS brimzo_scenes_common
  USES src/net src/ui/popup)
# level 9: the title scene
brimzo_layer(src/scenes/title
  TARGETS brimzo_scene_title
  USES src/net src/ui/popup)
# level 9-10: the game scene and its presentation (pictures, effects, tutorial)
brimzo_layer(src/play/scene
  TARGETS brimzo_play brimzo_play_scene_presentation
  USES src/net src/play/parts src/play/tutorial src/ui/popup)
# level 10: the ranking hub
brimzo_layer(src/scenes/hub
  TARGETS brimzo_scene_hub
  USES src/ui/popups src/scenes/common)
# level 10: the item shop and the result views
brimzo_layer(src/scenes/shopresult
  TARGETS brimzo_scene_shopresult
  USES engine/fx src/ui/popups src/scenes/common)
# level 11: the application object: start-up, background, foreground
brimzo_layer(src/app
  TARGETS brimzo_app
  USES src/bridge/pictures src/net/game src/scenes/title src/play/scene src/scenes/hub src/scenes/shopresult)
# level 12-13: what the activity's native methods do, and their JNI exports
brimzo_layer(src/bridge/entry
  TARGETS brimzo_bridge_native brimzo_bridge_jni
  USES src/app)
# level 13: what both runners share: services, desktop activity, embedded server, bots
brimzo_layer(apps/common
  TARGETS brimzo_runner_common
  USES server tools/artwork src/bridge/entry)
# level 14: brimzo, the game in a window
brimzo_layer(apps/desktop
  TARGETS brimzo
  USES engine/platform/desktop apps/common
  OPTION BRIMZO_BUILD_WINDOW)
# level 14-15: brimzo-headless and its script language
brimzo_layer(apps/headless
  TARGETS brimzo_headless_script brimzo-headless
  USES engine/testing apps/common)
