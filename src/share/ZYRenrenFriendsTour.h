#pragma once

// Renren's friends dialog over the binding screen, loaded from the local network (orders 745-749).
void registerRenrenFriendsTour();
