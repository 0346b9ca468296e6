/*
 * Keeps two containers in step: the train_types map, which holds the records, and
 * train_types_order, which holds their sequence. Adding and copying put a fresh identifier into
 * both, and deleting takes it out of both and then clears it from the trains that refer to it.
 */
#include "train_type_edits.h"

namespace tramola {

QString add_train_type(TramolaProject& project, const QString& name, const QString& nickname,
                       const QString& short_name) {
    TrainType type;
    type.train_type_id = unused_random_id(TRAIN_TYPE_ID_LENGTH, project.train_types);
    type.train_type_name = name.trimmed();
    type.train_type_short_name = short_name.trimmed();
    const QString nick = nickname.trimmed();
    type.train_name = nick.isEmpty() ? OptString() : OptString(nick);
    // Taken before the move below, which may leave type's own strings empty; the order list and
    // the caller still need the identifier.
    const QString id = type.train_type_id;
    project.train_types.insert({id, std::move(type)});
    project.train_types_order.append(id);
    return id;
}

QString duplicate_train_type(TramolaProject& project, const QString& train_type_id) {
    const TrainType* source = project.train_type(train_type_id);
    if (!source)
        return {};
    TrainType copy = *source;
    copy.train_type_id = unused_random_id(TRAIN_TYPE_ID_LENGTH, project.train_types);
    copy.train_type_name = QStringLiteral("(コピー) ") + source->train_type_name;
    const QString id = copy.train_type_id;
    project.train_types.insert({id, std::move(copy)});
    project.train_types_order.append(id);
    return id;
}

void delete_train_type(TramolaProject& project, const QString& train_type_id) {
    project.train_types.erase(train_type_id);
    project.train_types_order.removeAll(train_type_id);
    // Runs even when the map had no such type, so leftover references go too. A train without a
    // type never compares equal and stays as it is.
    for (auto route = project.routes.begin(); route != project.routes.end(); ++route) {
        for (auto* trains : {&route.value().inbound_trains, &route.value().outbound_trains}) {
            for (auto it = trains->begin(); it != trains->end(); ++it)
                if (it.value().train_type_id == train_type_id)
                    it.value().train_type_id = std::nullopt;
        }
    }
}

} // namespace tramola
