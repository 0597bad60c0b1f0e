/*
 * Keeps the table of event types as one CSV string and turns it into a PlotDataProvider on the
 * first call to Types(). Later calls return that same object, so a fuzz process parses the table
 * once however many inputs it runs. The plot targets hand out its address, which stays valid
 * between inputs because the provider is a function-local static.
 */
#pragma once
// The sample event-type table, for the plot fuzz targets (kept equal to
// samples/configs/plot/plotEventTyprInfo.csv by the plot tests).
#include "plot/PlotDataProvider.h"
#include "interop/CSVDocument.h"

namespace plot_fuzz {

// The second and third columns pair up by position within their semicolon lists. In row 6 the
// fourth name, block_event, takes the fourth type, b. A row such as "21,," declares an event
// without parameters.
inline const char* kTypeTable =
    "nId:Integer32,sParamNames:String,sParamTypes:String\n"
    "0,res_id,I\n"
    "1,char_id;model_id;show_id_body;show_id_weapon;name;pos_x;pos_y;pos_z;rot_x;rot_y;rot_z;scale;init_hide,I;I;I;I;s;F;F;F;F;F;F;F;b\n"
    "2,char_id;npc_id,I;I\n"
    "3,char_id;name;monster_id;pos_x;pos_z,I;s;I;F;F\n"
    "4,char_id;show,I;b\n"
    "5,char_id;pos_x;pos_y;pos_z;time;auto_rot;action_name,I;F;F;F;F;b;s\n"
    "6,char_id;pos_x;pos_z;block_event;wait_event,I;F;F;b;s\n"
    "7,char_id;pos_x;pos_z,I;F;F\n"
    "8,char_id;rot_x;rot_y;rot_z;time,I;F;F;F;F\n"
    "9,char_id;char_id_target;block_event;wait_event,I;I;b;s\n"
    "10,char_id;clip_name;speed;loop;is_fade;sBone;sPartPath,I;s;F;b;b;s;s\n"
    "11,char_id,I\n"
    "12,res_id;pos_x;pos_y;pos_z;rot_x;rot_y;rot_z;speed;attach_char_id;attach_rot;ui_effect;time,I;F;F;F;F;F;F;F;I;b;b;F\n"
    "13,audio_id,I\n"
    "14,dialog_id,I\n"
    "15,dialog_id,I\n"
    "16,pos_x;pos_y;pos_z;time,F;F;F;F\n"
    "17,rot_x;rot_y;rot_z;time,F;F;F;F\n"
    "18,pos_x;pos_y;pos_z;rot_x;rot_y;rot_z;time,F;F;F;F;F;F;F\n"
    "19,dir_x;dir_y;dir_z;amp;freq;time,F;F;F;F;F;F\n"
    "20,time,F\n"
    "21,,\n"
    "22,scale;time,F;F\n"
    "23,alpha;time;content,F;F;s\n"
    "24,time,F\n"
    "25,,\n"
    "26,clip_name;pro_diff;time,s;b;F\n"
    "27,obj_path;clip_name,s;s\n"
    "28,title;name;skill;difficult;desc;time,s;s;s;I;s;F\n"
    "29,,\n"
    "30,,\n"
    "31,,\n"
    "32,show,b\n"
    "33,char_id;content;time;interval;count;audio_id,I;s;F;F;I;I\n"
    "34,char_id;idle_name,I;s\n"
    "35,,\n"
    "36,show_hide_list,s\n";

inline const OvyraExtend::PlotDataProvider& Types() {
  static OvyraExtend::PlotDataProvider p = [] {
    OvyraExtend::PlotDataProvider t;
    auto doc = OvyraEngine::MakeRef<OvyraExtend::CSVDocument>();
    // A failed parse leaves the provider without rows and raises nothing here.
    if (doc->LoadFromString(kTypeTable, true)) {
      t.LoadRows(*doc);
      t.Build();
    }
    return t;
  }();
  return p;
}

}  // namespace plot_fuzz
