// The chunk loaded with the first animated icon: the player and the animations it plays, a few kilobytes together.
// The offline build of the player has no icon API client: it draws only the data it is handed.
import { Icon } from "@iconify/react/offline";
import animations from "iconify-subset:line-md:loading-loop,download-loop,upload-loop,star-pulsating-loop,cloud-alt-upload-loop,confirm-circle,bell-loop";

export { Icon as AnimationPlayer, animations };
